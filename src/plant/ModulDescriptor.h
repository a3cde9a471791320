#pragma once
// What a plant class says about itself: one record per element, drive and helper class,
// given where its library registers the class (ModulFactory.h), in place of a virtual
// method per question. The class's virtual questions (EdiElemName, EdiExplanation,
// EdiHelpContext, EdiElemCategory, EdiElemTreeImageIndex, FixedIntfInfos) answer from it;
// a class overrides one only where its answer depends on the object (its state, the
// user-interface language).

#include <cstdint>
#include <string>

#include "plant/ElTypes.h"

class TModul;

// The tree image is chosen by the class from the object's state (a bit element by its
// category and signal, a box by its use).
inline constexpr int32_t kTreeImageByClass = -1;

struct TModulDescriptor {
    // The name its records are stored under; "" for a class that is never stored.
    std::string StreamName{};
    // The name of the kind in the palette, the forms, the plant tree and messages.
    std::string Name{};
    // The palette's status line for the kind.
    std::string Explanation{};
    TElemCategory Category = ecMisc;
    int32_t HelpContext = 0;
    // The picture of the plant tree while the element is not the active origin (which
    // shows picture 11), or kTreeImageByClass.
    int32_t TreeImageIndex = 0;
    // The signals an element with free addresses always has before its free ones.
    int32_t FixedSignals = 0;
};

namespace korvex {

// The descriptor of the object's class; for a class registered without one (a test's own
// class) a descriptor of empty texts and default answers.
const TModulDescriptor& DescriptorOf(const TModul& modul);

}  // namespace korvex

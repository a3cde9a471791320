#pragma once
// Changing the drive type of a driven element: the new drive takes over the values of the
// old one, which falls asleep and is kept by the undo step so that undo brings it back.

#include <functional>
#include <memory>
#include <string_view>

#include "drives/AntriebClassList.h"
#include "plant/UnDoEdit.h"

class TElGetrieben;

// Undo step of a drive change: holds the drive that is not in use (asleep).
class TUnDoEditAntr : public TUnDoEdit {
public:
    TUnDoEditAntr(TUnDoEditColl* coll, const TModul* el, std::unique_ptr<TModul> other);
    ~TUnDoEditAntr() override;
    void UnDo() override { Swap(); }
    void ReDo() override { Swap(); }
    const char* ClassName() const override { return "TUnDoEditAntr"; }
    std::string Erklaerung() const override { return ExplainMethod("ChangeAntrieb"); }

private:
    void Swap();
    std::unique_ptr<TModul> FOther;
};

namespace korvex {

// Makes a drive of the class the element's first drive, taking over the old drive's values.
// Raises when the class is unknown or the element does not accept it. Returns the new drive.
TAntr* ChangeAntrieb(TElGetrieben& el, std::string_view streamName,
                     const std::function<bool(const TAntriebClassInfo&)>& antrOk);

}  // namespace korvex

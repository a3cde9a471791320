#pragma once
// One object of every registered element and drive class: elements join the plant (a class
// that cannot stand alone, a part of another element, is passed over), drives are made for
// no element. Returns how many objects `visit` saw.

#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "plant/El.h"
#include "plant/ModulFactory.h"

namespace korvex::test {

inline int ForEachRegisteredClass(const std::function<void(TModul&, const std::string& streamName)>& visit) {
    int objects = 0;
    for (const auto& info : TModulTypeRegistry::Instance().ElementTypes()) {
        if (info.StreamName == "TElUrsprung") continue;
        TEl* el = nullptr;
        try {
            el = CreateElementByName(info.StreamName);
        } catch (const std::exception&) {
            continue;
        }
        visit(*el, info.StreamName);
        ++objects;
    }
    for (const auto& info : TModulTypeRegistry::Instance().DriveTypes()) {
        std::unique_ptr<TModul> drive = CreateDriveByName(info.StreamName);
        if (!drive) continue;
        visit(*drive, info.StreamName);
        ++objects;
    }
    return objects;
}

}  // namespace korvex::test

#pragma once
// The setters through which controls hand a value to an edited object (a method of the
// element bound to it). One type per value type; a control that offers several value types
// names the setter forms apart, because a lambda converts to each of them.

#include <cstdint>
#include <functional>

namespace korvex::controls {

using SetRealProc = std::function<void(double)>;
using SetSingleProc = std::function<void(float)>;
using SetIntProc = std::function<void(int32_t)>;
using SetSmallIntProc = std::function<void(int16_t)>;
using SetWordProc = std::function<void(uint16_t)>;
using SetByteProc = std::function<void(uint8_t)>;
using SetShortIntProc = std::function<void(int8_t)>;
using SetBoolProc = std::function<void(bool)>;
using GetRealFunc = std::function<double()>;
using GetIntFunc = std::function<int32_t()>;
using GetBoolFunc = std::function<bool()>;
using Notify = std::function<void()>;

}  // namespace korvex::controls

#pragma once
// The location names that headers pass on without looking inside (Location.h defines them).

#include <memory>
#include <vector>

class TLocation;
struct TBauLocInfo;

namespace korvex {
using TLocationList = std::vector<std::shared_ptr<TLocation>>;
}  // namespace korvex

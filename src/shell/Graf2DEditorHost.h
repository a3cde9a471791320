#pragma once
// The host of the 2D windows in the program: the plant editor and the simulation of the
// project open at the time of each call.

#include "views/Graf2DHost.h"

namespace korvex::shell {

views::TGraf2DHost& ProjectGraf2DHost();

}  // namespace korvex::shell

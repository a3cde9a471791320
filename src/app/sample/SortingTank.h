#pragma once
// The tank part of the sorting sample, apart from the line: its fluid elements and the
// movers of the line declare the same names, so that one source cannot hold both.

namespace korvex::app {

// A supply, the tank with its level sensor and a sink; the pump fills the tank through a
// flange and a valve, the drawing pump empties it into the sink. The medium water is made
// when the table has none.
void BuildSortingTank();

}  // namespace korvex::app

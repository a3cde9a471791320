/*
 * Holds the one item list and compares classes by stream name, using a temporary shape.
 */
#include "plant/SimShapeChoice.h"

std::vector<TSimShapeChoice>& SimShapeChoices() {
    static std::vector<TSimShapeChoice> items;
    return items;
}

bool IsOfClass(const TSimShape& shape, TSimShapeClass cls) { return cls && shape.ZStreamName() == cls()->ZStreamName(); }

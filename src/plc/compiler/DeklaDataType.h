#pragma once
// Declaration lines as data types of the structured-text front end and back.

#include "plc/compiler/StDataTypes.h"

#include <memory>

class TS7DL;

// A new type object for the line's elementary type (the caller owns it). Other types raise
// "#110227_1851\r\nDL.SetDataType <type> (for ST) not implemented yet. ".
std::unique_ptr<TDataType> GetDataType(const TS7DL& line);
// Gives the line the type of the object; the same types as GetDataType, others raise.
void SetDataType(TS7DL& line, const TDataType& dataType);

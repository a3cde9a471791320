/*
 * Throws when EntryOf finds no entry for a member; the message names the class.
 */
#include "plant/FieldList.h"

namespace korvex::fields_detail {

void RaiseUndeclaredField(const std::type_info& type) {
    throw EMakroException("A field of " + ExceptionClassName(type) + " is set that its field list does not declare");
}

}  // namespace korvex::fields_detail

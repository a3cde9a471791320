/*
 * One table indexed by phase value serves both directions: name and id are read directly, a phase
 * is found from its id by linear search.
 */
#include "plant/TicNum.h"

namespace {
struct TicInfo {
    const char* Name;
    uint8_t StoreId;
};
// Rows must keep the TTicNum order; the ids need not ascend (id 23 is row 5, Tn3c).
constexpr std::array<TicInfo, TicNumCount> Infos{{
    {"Tn1", 1},     {"Tn2", 2},     {"Tn2b", 4},    {"Tn3", 5},     {"Tn3b", 6},
    {"Tn3c", 23},   {"Tn4", 7},     {"Tn4a", 0},    {"Tn5", 8},     {"Tn5b", 10},
    {"Tn6", 11},    {"Tic6bN", 13}, {"Tic6cN", 14}, {"Tic6dN", 15}, {"Tic6eN", 16},
    {"Tic6fN", 17}, {"Tn7", 18},    {"Tn8", 19},    {"Tn8b", 21},   {"Tn10", 22},
}};
}  // namespace

std::string TicNumName(TTicNum t) { return t < TicNumCount ? Infos[t].Name : "Tn?"; }

uint8_t TicNumStoreId(TTicNum t) { return t < TicNumCount ? Infos[t].StoreId : 0; }

std::optional<TTicNum> TicNumFromStoreId(uint8_t id) {
    // Without this test, 0 would match the Tn4a row.
    if (id == 0) return std::nullopt;
    for (int32_t i = 0; i < TicNumCount; ++i)
        if (Infos[static_cast<std::size_t>(i)].StoreId == id) return static_cast<TTicNum>(i);
    return std::nullopt;
}

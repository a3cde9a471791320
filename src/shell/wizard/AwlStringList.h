#pragma once
// The STL source text of the interface wizard: the block headers, the segment networks, the
// transfer networks and the pre-assignment loop of FC_Q, line by line as the PLC's
// engineering tool imports them. One entry per Add; an entry may hold CR LF inside, and the
// file writer ends every entry with CR LF. Texts are UTF-8 here and Windows-1252 on disk.

#include <cstdint>
#include <string>
#include <vector>

#include "core/AlignOrder.h"
#include "core/SetIoKonfigRec.h"
#include "plc/types/OperandRecords.h"

class TSymUdtSegmentList;
struct TSymUdtSegment;

namespace korvex::wizard {

// The transfer direction is the one of core/SetIoKonfigRec.h.

// The variant a text is built in: German header texts (else English) and the German
// operand letters (else the international ones).
struct TAwlVariant {
    bool German = true;
    bool Iec = false;
    // The current user-interface language and letter set.
    static TAwlVariant Current();
};

// The text pieces, each line ending in CR LF.
std::string Sfc20Text(const std::string& source, const std::string& retVal, const std::string& target);
std::string BitTransfer(const std::string& a, const std::string& b);
std::string WordTransfer(const std::string& a, const std::string& b);

// Access width in bytes (1, 2, 4; 4 for the octet size) and letter ("B", "W", "D", "" for
// the octet size) of a minimum size.
int32_t AccessWidth(TRecAlignment minSize);
std::string AccessLetter(TRecAlignment minSize);

struct THeadTexts;

class TAwlStringList {
public:
    explicit TAwlStringList(TAwlVariant variant = TAwlVariant::Current()) : V(variant) {}

    std::vector<std::string> Lines;
    TAwlVariant V;

    void Add(std::string line) { Lines.push_back(std::move(line)); }
    // Every entry followed by CR LF.
    std::string Text() const;
    // The text split at CR LF into plain lines (what the STL-source importer reads).
    std::vector<std::string> SplitLines() const;

    void AddEmtyNetwork();
    void AddNetwork(const std::string& title, const std::string& raw);
    void AddCallFcNetzwerk(const std::string& fcSymbol, const std::string& title);
    void AddSfc20Netzwerk(const std::string& source, const std::string& retVal, const std::string& target,
                          const std::string& title);
    // "L source;" and "T target;" directly before the first END_FUNCTION (at the start
    // when there is none).
    void AddLoadTrans(const std::string& source, const std::string& target);
    // Every occurrence in every line, left to right, the inserted text not searched again.
    void Replace(const std::string& search, const std::string& replacement);
    void END_FUNCTION();

    void AddFcQHeader(const std::string& symbol);
    void AddZqPaeHeader(const std::string& symbol);
    void AddZqPaaHeader(const std::string& symbol);
    // generatedBy: the generated-by comment line.
    void AddPlcInputHeader(const std::string& symbol, const std::string& generatedBy);
    void AddPlcOutputHeader(const std::string& symbol, const std::string& generatedBy);

    void AddFcQSegmentNetwork(const std::string& dbQ, const std::string& dbZq, int32_t index,
                              const TSymUdtSegment& segment, const TAlignOrder& profile, int32_t dbStart);
    // dbAbs: "DB151" for the PLC side's absolute DB address.
    void AddPaeSegmentNetworks(const std::string& dbAbs, const TSymUdtSegmentList* segments);
    void AddPaaSegmentFromDbNetworks(const std::string& dbSymbol, const TSymUdtSegmentList* segments);
    void AddPaaSegmentToDbNetworks(const std::string& dbAbs, const TSymUdtSegmentList* segments);

private:
    std::string Head(const std::string& symbol) const;
    void AddHeader(const std::string& symbol, const THeadTexts& t, const std::string* generatedBy);
};

}  // namespace korvex::wizard

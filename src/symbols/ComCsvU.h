#pragma once
// CSV lines and files of tag lists from spreadsheets: fields divided by a separator,
// optionally in quote characters. Files are Windows-1252 on disk.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TCsvLine {
public:
    TCsvLine(int32_t feldCount, char sepChar, char quoteChar) : FFeldCount(feldCount), FSepChar(sepChar), FQuoteChar(quoteChar) {}
    // A line split at the separators (outside quotes when there is a quote character).
    static std::unique_ptr<TCsvLine> ReadFromLine(std::string_view line, char quoteChar, char sepChar, int32_t feldCount);
    static std::unique_ptr<TCsvLine> ReadFromCsvLine(const TCsvLine& other);

    std::string Feld(std::size_t index) const { return index < FFields.size() ? FFields[index] : std::string(); }
    void SetFeld(std::size_t index, std::string_view text);
    std::size_t Count() const noexcept { return FFields.size(); }
    std::string FirstFeld() const;
    // The line as written: at most the format's fields, padded with separators to one less.
    std::string LineText() const;
    // The display line of the developer window.
    std::string TestWrite() const;

    int32_t FFeldCount;
    char FSepChar;
    char FQuoteChar;  // 0: fields are taken as they stand

private:
    std::vector<std::string> FFields;
};

class TCsvList {
public:
    TCsvList(int32_t fieldCount, char sepChar, char quoteChar)
        : FFieldCount(fieldCount), FSepChar(sepChar), FQuoteChar(quoteChar) {}
    // Empties the list and reads every line; ESymFileError-style EMakroException with the
    // file when it cannot be read.
    void ReadFromFile(const std::filesystem::path& file);
    void SaveToFile(const std::filesystem::path& file) const;
    std::string Text() const;  // every line with CR LF, Windows-1252
    std::vector<std::string> TestWrite() const;
    std::size_t Count() const noexcept { return FLines.size(); }
    TCsvLine& CsvLine(std::size_t index) { return *FLines.at(index); }
    void Add(std::unique_ptr<TCsvLine> line) { FLines.push_back(std::move(line)); }

    int32_t FFieldCount;
    char FSepChar;
    char FQuoteChar;

private:
    std::vector<std::unique_ptr<TCsvLine>> FLines;
};

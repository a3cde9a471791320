/*
 * Expands a format string in one pass, handing each conversion to snprintf with one argument. The
 * caller's text is never passed on as it stands: a small specification is rebuilt from the
 * accepted parts, with a type that fits the stored variant. A conversion outside that grammar, or
 * an argument of the wrong kind, ends in EMakroException, so the text built so far is lost.
 */
#include "core/FormatText.h"

#include <cstdio>
#include <vector>

#include "core/AsciiText.h"
#include "core/MakroExceptionBase.h"

namespace korvex {
namespace {

[[noreturn]] void Invalid(const std::string& format) {
    throw EMakroException("Format '" + format + "' invalid or incompatible with argument");
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
// Prints twice: the first call measures, the second fills a buffer with one extra char for the
// terminating zero. T must match the conversion in spec, since the compiler cannot check a format
// built at run time. A negative result from snprintf gives an empty string.
template <class T>
std::string PrintOne(const std::string& spec, T value) {
    int n = std::snprintf(nullptr, 0, spec.c_str(), value);
    if (n < 0) return {};
    std::vector<char> buf(static_cast<size_t>(n) + 1);
    std::snprintf(buf.data(), buf.size(), spec.c_str(), value);
    return std::string(buf.data(), static_cast<size_t>(n));
}
#pragma GCC diagnostic pop

}  // namespace

std::string FormatText(const std::string& format, std::initializer_list<TFormatArg> args) {
    std::string out;
    auto arg = args.begin();
    size_t i = 0;
    while (i < format.size()) {
        char c = format[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        // %[-][width][.precision]type
        size_t j = i + 1;
        std::string flags;
        if (j < format.size() && format[j] == '-') flags += format[j++];
        std::string width;
        // The width stops after three digits, so in "%1234d" the 4 is taken as the type and
        // refused.
        while (j < format.size() && korvex::IsDigit(format[j]) && width.size() < 3)
            width += format[j++];
        std::string precision;
        if (j < format.size() && format[j] == '.') {
            ++j;
            while (j < format.size() && korvex::IsDigit(format[j]) && precision.size() < 3)
                precision += format[j++];
            if (precision.empty()) Invalid(format);
        }
        if (j >= format.size() || arg == args.end()) Invalid(format);
        char type = korvex::LowerAscii(format[j]);
        // "%-8.2F" gives "%-8.2" here; the type, already lower-cased, is appended in its case
        // below.
        std::string spec = "%" + flags + width + (precision.empty() ? "" : "." + precision);
        const auto& v = arg->Value();
        switch (type) {
            case 'd':
            case 'u':
            case 'x': {
                if (!std::holds_alternative<int64_t>(v)) Invalid(format);
                long long n = std::get<int64_t>(v);
                // Hexadecimal digits are upper case, as the program always wrote them.
                out += PrintOne(spec + (type == 'd' ? "lld" : type == 'u' ? "llu" : "llX"), n);
                break;
            }
            case 'f':
            case 'g':
            case 'e': {
                // Integers are not widened: for "%f" the argument 1 raises, while 1.0 is accepted.
                double d;
                if (std::holds_alternative<double>(v))
                    d = std::get<double>(v);
                else
                    Invalid(format);
                out += PrintOne(spec + type, d);
                break;
            }
            case 's':
                if (!std::holds_alternative<std::string>(v)) Invalid(format);
                out += PrintOne(spec + 's', std::get<std::string>(v).c_str());
                break;
            default:
                Invalid(format);
        }
        // Reached after a printed conversion, so "%%" uses up no argument. Arguments left over at
        // the end are ignored.
        ++arg;
        i = j + 1;
    }
    return out;
}

}  // namespace korvex

#pragma once
// The answer of a function that can fail without it being an error of the program: its
// value, or why it failed in the user's words (the text a message or the log shows) with a
// code where the failure has one (a peer's return code; 0 for none). A caller tests it and
// reads Why():
//
//     if (const TResult<> r = client.Connect(...); !r) Report(r.Why());
//
// An error that ends what the program does is thrown (the project's exception family); a
// failure the caller goes on from is a TResult.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace korvex {

struct TFailure {
    std::string Why;
    uint32_t Code = 0;
};

inline TFailure Failure(std::string why, uint32_t code = 0) { return {std::move(why), code}; }

template <class T = void>
class [[nodiscard]] TResult {
public:
    TResult(T value) : FValue(std::move(value)) {}
    TResult(TFailure failure) : FFailure(std::move(failure)) {}

    explicit operator bool() const noexcept { return FValue.has_value(); }
    const T& Value() const& { return *FValue; }
    T& Value() & { return *FValue; }
    T&& Value() && { return std::move(*FValue); }
    const std::string& Why() const noexcept { return FFailure.Why; }
    uint32_t Code() const noexcept { return FFailure.Code; }

private:
    std::optional<T> FValue;
    TFailure FFailure;
};

template <>
class [[nodiscard]] TResult<void> {
public:
    TResult() = default;
    TResult(TFailure failure) : FFailed(true), FFailure(std::move(failure)) {}

    explicit operator bool() const noexcept { return !FFailed; }
    const std::string& Why() const noexcept { return FFailure.Why; }
    uint32_t Code() const noexcept { return FFailure.Code; }

private:
    bool FFailed = false;
    TFailure FFailure;
};

}  // namespace korvex

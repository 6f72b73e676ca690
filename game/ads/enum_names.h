#pragma once

#include <array>
#include <charconv>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace hc::game {

/// One value of an enumeration that the host or the build's data files name in text.
template <class E> struct EnumName {
    std::string_view mName;
    E mValue;
};

/// The value whose name matches exactly (case-sensitive), or whose number the text spells in decimal
/// (surrounding blanks allowed). A number that is no value of the enumeration selects nothing: the host's
/// text must never produce a value the game does not know.
template <class E, size_t N>
std::optional<E> ParseEnumName(const std::array<EnumName<E>, N>& table, std::string_view text) {
    for (const EnumName<E>& entry : table)
        if (entry.mName == text)
            return entry.mValue;
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return std::nullopt;
    text = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    long long number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    for (const EnumName<E>& entry : table)
        if (static_cast<long long>(entry.mValue) == number)
            return entry.mValue;
    return std::nullopt;
}

/// The value's name, or its number for a value outside the table.
template <class E, size_t N> std::string EnumValueName(const std::array<EnumName<E>, N>& table, E value) {
    for (const EnumName<E>& entry : table)
        if (entry.mValue == value)
            return std::string(entry.mName);
    return std::to_string(static_cast<long long>(value));
}

} // namespace hc::game

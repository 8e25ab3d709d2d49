#pragma once

#include <QString>

#include <optional>

// Checks of what the user types for the TRENLOK adapter, shared by the link
// manager (which refuses to send anything else) and the settings screen.
namespace AdapterInput {

// The longest name the adapter advertises.
inline constexpr int kMaxNameLength = 8;

// 1 to kMaxNameLength printable ASCII characters without '#', which the
// adapter uses as its field separator (so CR and LF are out too).
bool isValidName(const QString &name);
// Exactly four decimal digits.
bool isValidPin(const QString &pin);
bool isValidOffSeconds(int seconds);
// The power-off time typed as text: a whole non-negative decimal number.
std::optional<int> parseOffSeconds(const QString &text);

// The text with every PIN it carries (after TLKTXD, TLKCFG or TLKPIN) masked,
// for debug output.
QString masked(const QString &adapterText);

} // namespace AdapterInput

#pragma once

// Flight-mode banks. A per-bank parameter has one id per bank: the id of bank
// 0 (as the pages call it, "Bank 1") plus 1000 for each bank after it. The
// bank-selection word says whether the pilot switches banks at all; without
// it only bank 0 is in use.
namespace Banks {

inline constexpr int count = 3;
inline constexpr int idStep = 1000;

// The bank-selection word and its bit that turns bank switching on.
inline constexpr int switchId = 2500;
inline constexpr int switchBit = 4;

// The id of a per-bank parameter in bank (0 to 2: the pages' Bank 1 to 3), from
// its id in the first bank.
constexpr int id(int bank1Id, int bank)
{
    return bank1Id + idStep * bank;
}

// How many banks the pages show for a bank-selection value.
constexpr int inUse(int switchValue)
{
    return (switchValue & switchBit) ? count : 1;
}

} // namespace Banks

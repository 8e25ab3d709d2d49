/*
 * Turns one macro list into the table of named parameters, then looks up entries, device ids and
 * display text from it. The list is expanded several times with different macro meanings: to count
 * entries, to check ids at compile time, to fill the table and to attach options. The Param enum
 * expands the same list in the same order, so an enumerator's value is its index in the table.
 */
#include "device/parameters/parameter_defs.h"

#include "device/parameters/banks.h"
#include "settings/l10n/app_localizations.h"

#include <array>
#include <cstdlib>

namespace {

using T = AppLocalizations;
using D = ParameterDisplay;
using E = ParameterEditor;

// Each parameter entry expands to +1 and each option to nothing, so three parameters give 0 +1 +1
// +1 = 3.
constexpr std::size_t parameterCount = 0
#define PARAMETER(name, id, label, display, editor) +1
#define BANK_PARAMETER(name, id, label, display, editor) +1
#define OPTION(name, value, text)
#include "device/parameters/parameter_defs.def"
#undef PARAMETER
#undef BANK_PARAMETER
#undef OPTION
    ;

// Two names for one device id would leave two objects disagreeing on one
// stored value: one name a record.
constexpr std::array<int, parameterCount> definedIds{{
#define PARAMETER(name, id, label, display, editor) id,
#define BANK_PARAMETER(name, id, label, display, editor) id,
#define OPTION(name, value, text)
#include "device/parameters/parameter_defs.def"
#undef PARAMETER
#undef BANK_PARAMETER
#undef OPTION
}};

// Compares each id with those after it. It sees ids as listed, so a bank parameter counts with its
// first-bank id alone.
constexpr bool eachIdOnce()
{
    for (std::size_t i = 0; i < definedIds.size(); ++i)
        for (std::size_t j = i + 1; j < definedIds.size(); ++j)
            if (definedIds[i] == definedIds[j])
                return false;
    return true;
}
static_assert(eachIdOnce(), "two parameter definitions name the same device id");

std::array<ParameterDef, parameterCount> buildDefinitions()
{
    std::array<ParameterDef, parameterCount> defs{{
#define PARAMETER(name, id, label, display, editor) {Param::name, id, false, label, D::display, E::editor, {}},
#define BANK_PARAMETER(name, id, label, display, editor) {Param::name, id, true, label, D::display, E::editor, {}},
#define OPTION(name, value, text)
#include "device/parameters/parameter_defs.def"
#undef PARAMETER
#undef BANK_PARAMETER
#undef OPTION
    }};
// Second pass: parameter entries now expand to nothing and each option becomes an append
// statement. It runs after the table is filled, so an option finds its parameter by index wherever
// it stands in the list.
#define PARAMETER(name, id, label, display, editor)
#define BANK_PARAMETER(name, id, label, display, editor)
#define OPTION(name, value, text) defs[std::size_t(Param::name)].options.append({value, text});
#include "device/parameters/parameter_defs.def"
#undef PARAMETER
#undef BANK_PARAMETER
#undef OPTION
    return defs;
}

// "9.50" for 950 and divisor 100: the sign, then the magnitude with decimals.
QString scaled(int value, int divisor, int decimals)
{
    // Dividing as double keeps the fraction: -5 with divisor 10 gives "0.5", then "-0.5"; integer
    // division would give 0.
    const QString magnitude = QString::number(double(std::abs(value)) / divisor, 'f', decimals);
    return value < 0 ? QLatin1Char('-') + magnitude : magnitude;
}

} // namespace

const ParameterDef &parameterDef(Param name)
{
    // Built on the first call and kept until the program ends, so returned references stay valid.
    static const std::array<ParameterDef, parameterCount> defs = buildDefinitions();
    return defs.at(std::size_t(name));
}

int parameterId(Param name, int bank)
{
    const ParameterDef &def = parameterDef(name);
    // For a bank parameter with id 1205, bank 2 gives 1205 + 1000 * 2 = 3205.
    return def.perBank ? Banks::id(def.id, bank) : def.id;
}

QString formatParameter(const ParameterDef &def, int value, const AppLocalizations &texts)
{
    switch (def.display) {
    case ParameterDisplay::plain:
        return QString::number(value);
    case ParameterDisplay::tenthsDegrees:
        return scaled(value, 10, 1) + QStringLiteral("°");
    case ParameterDisplay::percent:
        return QString::number(value) + QLatin1Char('%');
    case ParameterDisplay::ratio:
        return scaled(value, 100, 2) + QStringLiteral(" : 1");
    case ParameterDisplay::seconds:
        return QString::number(value) + QStringLiteral(" s");
    case ParameterDisplay::choice:
        for (const ParameterOption &option : def.options) {
            if (option.value == value)
                return (texts.*option.text)();
        }
        // A value that matches no option is shown as its number.
        return QString::number(value);
    }
    return QString::number(value);
}

#pragma once

#include <QList>
#include <QString>

class AppLocalizations;

// The parameters the pages bind by name (listed in parameter_defs.def).
enum class Param {
#define PARAMETER(name, id, label, display, editor) name,
#define BANK_PARAMETER(name, id, label, display, editor) name,
#define OPTION(name, value, text)
#include "device/parameters/parameter_defs.def"
#undef PARAMETER
#undef BANK_PARAMETER
#undef OPTION
};

using ParameterText = QString (AppLocalizations::*)() const;

// How a value reads on screen.
enum class ParameterDisplay {
    plain,          // the integer
    tenthsDegrees,  // 450 -> "45.0°", -15 -> "-1.5°"
    percent,        // 100 -> "100%"
    ratio,          // 950 -> "9.50 : 1"
    seconds,        // 30 -> "30 s"
    choice,         // the text of the value's option
};

// The control that edits it.
enum class ParameterEditor {
    slider,
    toggle,  // two sides: -1 left, 1 right
    choice,  // one entry per option
    flags,   // one check box per option bit
};

struct ParameterOption
{
    int value;
    ParameterText text;
};

struct ParameterDef
{
    Param name;
    int id;  // a bank parameter's id in the first bank
    bool perBank;
    ParameterText label;  // nullptr: the page captions it
    ParameterDisplay display;
    ParameterEditor editor;
    QList<ParameterOption> options;
};

const ParameterDef &parameterDef(Param name);
// The device id of a parameter; bank (0 for the first) counts only for bank parameters.
int parameterId(Param name, int bank = 0);
// The value as the definition shows it.
QString formatParameter(const ParameterDef &def, int value, const AppLocalizations &texts);

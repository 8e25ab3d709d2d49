#include "link/adapter_input.h"

#include <QRegularExpression>

#include <algorithm>

namespace AdapterInput {

bool isValidName(const QString &name)
{
    if (name.isEmpty() || name.size() > kMaxNameLength)
        return false;
    return std::all_of(name.begin(), name.end(), [](QChar c) {
        return c.unicode() >= 0x20 && c.unicode() <= 0x7E && c != QLatin1Char('#');
    });
}

bool isValidPin(const QString &pin)
{
    // \A and \z: "$" would also take a trailing line feed.
    static const QRegularExpression fourDigits(QStringLiteral("\\A[0-9]{4}\\z"));
    return fourDigits.match(pin).hasMatch();
}

bool isValidOffSeconds(int seconds)
{
    return seconds >= 0;
}

std::optional<int> parseOffSeconds(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("\\A[0-9]{1,9}\\z"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    return text.toInt();
}

QString masked(const QString &adapterText)
{
    // Everything up to a '?' goes, across blanks and line breaks: a PIN may
    // follow its keyword after a carriage return.
    static const QRegularExpression secret(QStringLiteral("(TLK(?:TXD|CFG|PIN):?)(?:\\s*[^\\s?])+"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString out = adapterText;
    return out.replace(secret, QStringLiteral("\\1****"));
}

} // namespace AdapterInput

#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

// One web service command as compact JSON whose members keep the order they
// were added in ("command" first): QJsonObject would sort them.
class CommandJson
{
public:
    explicit CommandJson(const QString &command) { add(QStringLiteral("command"), command); }

    CommandJson &add(const QString &name, const QJsonValue &value)
    {
        m_members.append({name, value});
        return *this;
    }

    QByteArray toCompact() const;
    // The form body that carries the command: the one field jsonData.
    QByteArray toFormBody() const;

private:
    QList<QPair<QString, QJsonValue>> m_members;
};

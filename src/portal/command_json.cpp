#include "portal/command_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

namespace {

// A single value in compact JSON, escaped by Qt: written as the only element
// of an array, whose brackets are then dropped.
QByteArray compactValue(const QJsonValue &value)
{
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return array.sliced(1, array.size() - 2);
}

} // namespace

QByteArray CommandJson::toCompact() const
{
    QByteArray json = "{";
    for (qsizetype i = 0; i < m_members.size(); ++i) {
        if (i > 0)
            json += ',';
        json += compactValue(m_members[i].first) + ':' + compactValue(m_members[i].second);
    }
    return json + '}';
}

QByteArray CommandJson::toFormBody() const
{
    return "jsonData=" + QUrl::toPercentEncoding(QString::fromUtf8(toCompact()));
}

#pragma once

#include "link/version_checker.h"

#include <QList>

// Answers every GET with the replies queued by the test, in order; the last
// one repeats. Records the addresses asked for.
class FakeManifestFetcher final : public ManifestFetcher
{
public:
    QCoro::Task<HttpReply> get(QUrl url) override
    {
        requested.append(url);
        if (replies.isEmpty())
            co_return HttpReply{};
        co_return replies.size() > 1 ? replies.takeFirst() : replies.first();
    }

    QList<HttpReply> replies;
    QList<QUrl> requested;
};

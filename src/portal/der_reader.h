#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// A bounds-checked reader over DER bytes: each next() takes one whole element
// (tag, definite length, content) or fails without reading past the end.
class DerReader
{
public:
    static constexpr int tagBitString = 0x03;
    static constexpr int tagSequence = 0x30;

    struct Element {
        int tag = 0; // the identifier octet (the first one for long-form tags)
        QByteArrayView content;
    };

    explicit DerReader(QByteArrayView bytes) : m_bytes(bytes) {}

    bool atEnd() const { return m_pos >= m_bytes.size(); }
    std::optional<Element> next();

private:
    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
};

// The content octets of the certificate's subject public key BIT STRING, the
// unused-bits octet included: the first element of the to-be-signed part that
// is a SEQUENCE of a SEQUENCE followed by a BIT STRING. None when the DER does
// not hold one.
std::optional<QByteArray> subjectPublicKeyBits(QByteArrayView certificateDer);

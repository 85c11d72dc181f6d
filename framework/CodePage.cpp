#include "framework/CodePage.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

constexpr const char* kCodePage = "GBK";

bool IsLeadByte(unsigned char b)
{
    return b >= 0x81 && b <= 0xFE;
}

bool IsTrailByte(unsigned char b)
{
    return b >= 0x40 && b <= 0xFE && b != 0x7F;
}

// True when the last byte opens a double-byte character that the text does not finish. The
// converter keeps such a byte back for input that never comes, so it would vanish unseen.
bool EndsInLoneLeadByte(const std::string& bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (!IsLeadByte(b)) {
            ++i;
        } else if (i + 1 == bytes.size()) {
            return true;
        } else {
            i += IsTrailByte(static_cast<unsigned char>(bytes[i + 1])) ? 2 : 1;
        }
    }
    return false;
}

// Opening the converter costs more than decoding a row of a receive view, which decodes a
// cell per row: one per thread is kept, and starts each decoding afresh.
QStringDecoder& Decoder()
{
    thread_local QStringDecoder decoder(kCodePage, QStringConverter::Flag::Stateless);
    decoder.resetState();
    return decoder;
}

}  // namespace

QString FromCodePage(const std::string& bytes)
{
    QStringDecoder& decoder = Decoder();
    if (!EndsInLoneLeadByte(bytes))
        return decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    QString text = decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size()) - 1));
    return text + QChar(QChar::ReplacementCharacter);
}

std::string ToCodePage(const QString& text)
{
    QStringEncoder encoder(kCodePage, QStringConverter::Flag::Stateless);
    // A high surrogate at the very end would likewise be kept back and lost.
    const bool bLoneHigh = !text.isEmpty() && text.back().isHighSurrogate();
    const QByteArray bytes = encoder.encode(bLoneHigh ? QStringView(text).chopped(1) : QStringView(text));
    std::string result(bytes.constData(), std::size_t(bytes.size()));
    if (bLoneHigh)
        result += '?';
    return result;
}

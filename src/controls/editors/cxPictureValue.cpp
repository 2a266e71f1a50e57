/*
 * Lists the picture formats this Qt build can read and reads, writes and shows picture values with
 * them. A value is a format's bytes, optionally behind a small header that records their length,
 * carried in a Variant as a Latin-1 string. TcxPicture keeps the bytes it loaded and gives them
 * back unchanged until SetImage modifies it; only then does it encode the image, once, and cache
 * the result. Decoded formats become a QImage; a metafile is only measured from its header and
 * drawn as a labelled placeholder. The clipboard carries a private record of class name and bytes,
 * plus the standard image when one was decoded.
 */
#include "controls/editors/cxPictureValue.h"

#include "controls/core/cxGraphics.h"
#include "platform/Graphics.h"
#include "platform/SysUtils.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QMimeData>
#include <QtEndian>

namespace cx {

using namespace platform;

// ---- graphic classes ---------------------------------------------------------------------------

namespace {

// Each entry gives the class name, its kind, the Qt format used to read and write it, the
// file-dialog description and the file extensions; the metafile entry has no Qt format, because
// MetafileSize reads its size from the header instead.
const TcxGraphicClass kGraphicClasses[] = {
    {QStringLiteral("TBitmap"), TcxGraphicKind::Bitmap, "bmp", QStringLiteral("Bitmaps"), {QStringLiteral("bmp")}},
    {QStringLiteral("TIcon"), TcxGraphicKind::Icon, "ico", QStringLiteral("Icons"), {QStringLiteral("ico")}},
    {QStringLiteral("TMetafile"), TcxGraphicKind::Metafile, QByteArray(), QStringLiteral("Metafiles"),
     {QStringLiteral("emf"), QStringLiteral("wmf")}},
    {QStringLiteral("TdxPNGImage"), TcxGraphicKind::Png, "png", QStringLiteral("PNG images"), {QStringLiteral("png")}},
    {QStringLiteral("TJPEGImage"), TcxGraphicKind::Jpeg, "jpeg", QStringLiteral("JPEG images"),
     {QStringLiteral("jpg"), QStringLiteral("jpeg")}},
};

}  // namespace

const std::vector<TcxGraphicClassRef>& RegisteredGraphicClasses()
{
    // Built once, on the first call; the list holds pointers into kGraphicClasses, which lives as
    // long as the program, so callers may keep them.
    static const std::vector<TcxGraphicClassRef> classes = [] {
        std::vector<TcxGraphicClassRef> list;
        for (const TcxGraphicClass& c : kGraphicClasses) {
            // A format this Qt cannot read is no class of ours (metafiles need none).
            if (c.CanEncode() && !QImageReader::supportedImageFormats().contains(c.Format)) continue;
            list.push_back(&c);
        }
        return list;
    }();
    return classes;
}

// Compared case-insensitively; a class dropped from the registered list is not found either, so
// the caller gets nullptr.
TcxGraphicClassRef FindGraphicClassByName(const QString& name)
{
    for (TcxGraphicClassRef c : RegisteredGraphicClasses())
        if (c->Name.compare(name, Qt::CaseInsensitive) == 0) return c;
    return nullptr;
}

// Returns nullptr when no registered class has this kind, for example when Qt cannot read its
// format; LoadFromBytes relies on this for its fallback.
TcxGraphicClassRef GraphicClassOfKind(TcxGraphicKind kind)
{
    for (TcxGraphicClassRef c : RegisteredGraphicClasses())
        if (c->Kind == kind) return c;
    return nullptr;
}

namespace {

QString FilterPatterns(TcxGraphicClassRef c)
{
    QStringList patterns;
    for (const QString& extension : c->Extensions) patterns << QStringLiteral("*.") + extension;
    return patterns.join(QLatin1Char(' '));
}

}  // namespace

// With no class, every registered class's patterns are joined into a leading entry; with only
// Bitmap and Icon registered, the result is "All pictures (*.bmp *.ico);;Bitmaps (*.bmp);;Icons
// (*.ico)".
QString GraphicFileFilter(TcxGraphicClassRef graphicClass)
{
    if (graphicClass) return QStringLiteral("%1 (%2)").arg(graphicClass->Description, FilterPatterns(graphicClass));
    QStringList all, entries;
    for (TcxGraphicClassRef c : RegisteredGraphicClasses()) {
        all << FilterPatterns(c);
        entries << GraphicFileFilter(c);
    }
    return QStringLiteral("All pictures (%1);;").arg(all.join(QLatin1Char(' '))) + entries.join(QStringLiteral(";;"));
}

// ---- the header --------------------------------------------------------------------------------

bool PictureValueHasHeader(const QByteArray& value)
{
    // The header is accepted only if its 32-bit length at offset 4 equals the bytes that follow
    // it; bytes that merely start like a header but disagree on length are treated as bare data.
    if (value.size() < kPictureValueHeaderSize) return false;
    const auto* bytes = reinterpret_cast<const uchar*>(value.constData());
    return qFromLittleEndian<quint16>(bytes) == 1 && qFromLittleEndian<quint16>(bytes + 2) == 0x0100 &&
           qFromLittleEndian<quint32>(bytes + 4) == quint32(value.size() - kPictureValueHeaderSize);
}

QByteArray PictureValueData(const QByteArray& value)
{
    // A value without a valid header is returned whole, so bare format bytes and headed values
    // both load.
    return PictureValueHasHeader(value) ? value.mid(kPictureValueHeaderSize) : value;
}

// Writes the fields that PictureValueHasHeader checks; for 10 bytes of data, the length field
// holds 10.
QByteArray PictureValueWithHeader(const QByteArray& data)
{
    uchar header[kPictureValueHeaderSize];
    qToLittleEndian<quint16>(1, header);
    qToLittleEndian<quint16>(0x0100, header + 2);
    qToLittleEndian<quint32>(quint32(data.size()), header + 4);
    return QByteArray(reinterpret_cast<const char*>(header), kPictureValueHeaderSize) + data;
}

// Each byte becomes one character below 0x100, so PictureBytesOfValue's Latin-1 branch gets the
// same bytes back.
Variant PictureBytesToValue(const QByteArray& bytes)
{
    if (bytes.isEmpty()) return Variant::Null();
    return Variant(QString::fromLatin1(bytes));
}

bool PictureBytesOfValue(const Variant& value, QByteArray& bytes)
{
    // Strings with a character above 0xFF cannot have come from PictureBytesToValue, so they are
    // taken as UTF-8 text.
    if (!VarIsStr(value)) return false;
    const QString text = value.ToString();
    const bool narrow = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xFF; });
    bytes = narrow ? text.toLatin1() : text.toUtf8();
    return true;
}

// ---- decoding ----------------------------------------------------------------------------------

namespace {

// An extent in a metafile's units as pixels at 96 per inch; a reversed or absurd extent (the header
// is only as good as its writer) is clamped rather than overflowing.
int MetafileExtentInPixels(qint64 extent, qint64 unitsPerInch)
{
    // The qint64 product cannot overflow from 32-bit header fields; for example, a frame 2540
    // hundredths of a millimetre wide is one inch, which gives 96 pixels.
    return int(std::clamp<qint64>(extent * 96 / unitsPerInch, 0, 0xFFFF));
}

// A metafile's size in pixels at 96 per inch from its header: an enhanced metafile's frame (in
// hundredths of a millimetre) or a placeable one's box and units per inch. False for other bytes.
bool MetafileSize(const QByteArray& data, TSize& size)
{
    const auto* b = reinterpret_cast<const uchar*>(data.constData());
    // Enhanced metafile: a record type of 1 at offset 0 and the signature at offset 40, with the
    // frame's left, top, right and bottom as 32-bit values from offset 24.
    if (data.size() >= 44 && qFromLittleEndian<quint32>(b) == 1 && qFromLittleEndian<quint32>(b + 40) == 0x464D4520) {
        const qint64 left = qFromLittleEndian<qint32>(b + 24), top = qFromLittleEndian<qint32>(b + 28);
        const qint64 right = qFromLittleEndian<qint32>(b + 32), bottom = qFromLittleEndian<qint32>(b + 36);
        size = {MetafileExtentInPixels(right - left, 2540), MetafileExtentInPixels(bottom - top, 2540)};
        return true;
    }
    // Placeable metafile: the key at offset 0, the box as 16-bit values from offset 6 and the
    // units per inch at offset 14.
    if (data.size() >= 22 && qFromLittleEndian<quint32>(b) == 0x9AC6CDD7u) {
        const qint64 left = qFromLittleEndian<qint16>(b + 6), top = qFromLittleEndian<qint16>(b + 8);
        const qint64 right = qFromLittleEndian<qint16>(b + 10), bottom = qFromLittleEndian<qint16>(b + 12);
        const qint64 inch = qFromLittleEndian<quint16>(b + 14);
        // A units-per-inch of zero would divide by zero in MetafileExtentInPixels, so such bytes
        // count as no metafile.
        if (inch == 0) return false;
        size = {MetafileExtentInPixels(right - left, inch), MetafileExtentInPixels(bottom - top, inch)};
        return true;
    }
    return false;
}

QImage DecodeImage(const QByteArray& data, TcxGraphicClassRef graphicClass, QString& error)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, graphicClass->Format);
    // Content sniffing is off, so bytes of another format fail with an error instead of decoding
    // under the wrong class.
    reader.setDecideFormatFromContent(false);
    reader.setAutoDetectImageFormat(false);
    // Caps the memory a decode may allocate, so a header that claims huge dimensions fails instead
    // of exhausting memory.
    reader.setAllocationLimit(kPictureAllocationLimitMB);
    QImage image = reader.read();
    if (image.isNull())
        error = QStringLiteral("The value is no %1 picture: %2").arg(graphicClass->Name, reader.errorString());
    return image;
}

}  // namespace

TSize TcxPicture::Size() const
{
    if (m_state == psImage) return {m_image.width(), m_image.height()};
    if (m_state == psOpaque) return m_opaqueSize;
    return {};
}

void TcxPicture::Changed()
{
    if (OnChange) OnChange();
}

// Resets every cached field, including the encoded bytes and the error. It does not call Changed,
// so callers finish setting state first and notify once.
void TcxPicture::Reset(TState state, TcxGraphicClassRef graphicClass, const QByteArray& bytes, const QImage& image,
                       bool modified)
{
    m_state = state;
    m_class = graphicClass;
    m_bytes = bytes;
    m_image = image;
    m_written.clear();
    m_opaqueSize = {};
    m_error.clear();
    m_modified = modified;
}

void TcxPicture::Clear()
{
    // The class is kept, so a later load or paste still has a class to fall back on.
    Reset(psEmpty, m_class, {}, {}, false);
    Changed();
}

bool TcxPicture::LoadFromBytes(const QByteArray& value, TcxGraphicClassRef graphicClass)
{
    // The fallback class can itself be null when bitmaps are not registered; that case ends as
    // undecodable with an error.
    if (!graphicClass) graphicClass = GraphicClassOfKind(TcxGraphicKind::Bitmap);
    const QByteArray data = PictureValueData(value);
    if (data.isEmpty()) {
        Reset(psEmpty, graphicClass, {}, {}, false);
        Changed();
        return true;
    }
    // The full value, header included, is kept even when it fails to decode, so SaveToBytes hands
    // back exactly what was loaded.
    Reset(psUndecodable, graphicClass, value, {}, false);  // until the bytes decode
    if (!graphicClass) {
        m_error = QStringLiteral("No graphic class can read the value");
    } else if (graphicClass->Kind == TcxGraphicKind::Metafile) {
        if (MetafileSize(data, m_opaqueSize)) m_state = psOpaque;
        else m_error = QStringLiteral("The value is no metafile");
    } else {
        m_image = DecodeImage(data, graphicClass, m_error);
        if (!m_image.isNull()) m_state = psImage;
    }
    Changed();
    // Returns false for undecodable bytes, but the picture still holds them and the error, and
    // Changed has fired.
    return m_state != psUndecodable;
}

void TcxPicture::Assign(const TcxPicture& source)
{
    if (&source == this) return;
    Reset(source.m_state, source.m_class, source.m_bytes, source.m_image, source.m_modified);
    m_written = source.m_written;
    m_opaqueSize = source.m_opaqueSize;
    m_error = source.m_error;
    Changed();
}

void TcxPicture::SetImage(const QImage& image, TcxGraphicClassRef graphicClass)
{
    // A null image clears the picture instead of encoding nothing.
    if (image.isNull()) return Clear();
    if (!graphicClass || !graphicClass->CanEncode())
        throw Exception("A picture cannot be written as " +
                        (graphicClass ? graphicClass->Name : QStringLiteral("no class")).toStdString());
    // Marks the picture modified, so SaveToBytes encodes the image instead of returning loaded
    // bytes.
    Reset(psImage, graphicClass, {}, image, true);
    Changed();
}

QByteArray TcxPicture::SaveToBytes() const
{
    if (m_state == psEmpty) return {};
    // An unmodified picture, even an undecodable one, returns its loaded bytes untouched.
    if (!m_modified) return m_bytes;
    if (m_written.isEmpty()) {
        QBuffer buffer(&m_written);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, m_class->Format);
        if (!writer.write(m_image)) {
            // The partly written buffer is dropped, so the next call tries to encode again rather
            // than returning truncated bytes.
            m_written.clear();
            throw Exception("Cannot write the picture as " + m_class->Name.toStdString() + ": " +
                            writer.errorString().toStdString());
        }
    }
    return m_written;
}

bool TcxPicture::LoadFromFile(const QString& fileName, TcxGraphicClassRef graphicClass)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception("Cannot open " + fileName.toStdString() + ": " + file.errorString().toStdString());
    // Only a failure to open throws; bytes that do not decode make this return false.
    return LoadFromBytes(file.readAll(), graphicClass);
}

void TcxPicture::SaveToFile(const QString& fileName) const
{
    QFile file(fileName);
    // Encoding runs before the file is opened, so a failed encode leaves an existing file
    // untruncated; the header is stripped so the file holds the bare format bytes.
    const QByteArray bytes = PictureValueData(SaveToBytes());
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw Exception("Cannot write " + fileName.toStdString() + ": " + file.errorString().toStdString());
}

void TcxPicture::Draw(TcxCanvas& canvas, const TRect& target) const
{
    if (target.IsEmpty() || m_state == psEmpty) return;
    if (m_state == psImage) {
        AlphaDraw(*canvas.DeviceContext(), target, m_image, {0, 0, m_image.width(), m_image.height()});
        return;
    }
    // A placeholder: a frame with a cross, and what the bytes are.
    canvas.FillRectangleWithColor(target, clWindow);
    // The frame and both diagonals are drawn inside the target, with Right and Bottom treated as
    // exclusive.
    canvas.Pen().SetColor(clBtnShadow);
    canvas.MoveTo(target.Left, target.Top);
    canvas.LineTo(target.Right - 1, target.Top);
    canvas.LineTo(target.Right - 1, target.Bottom - 1);
    canvas.LineTo(target.Left, target.Bottom - 1);
    canvas.LineTo(target.Left, target.Top);
    canvas.LineTo(target.Right - 1, target.Bottom - 1);
    canvas.MoveTo(target.Right - 1, target.Top);
    canvas.LineTo(target.Left, target.Bottom - 1);
    const QString text = PlaceholderText();
    // Text is drawn transparent: the label gets a clear box of its own so the cross does not strike it out.
    canvas.Font().SetColor(clWindowText);
    const TSize extent = canvas.MeasureText(text);
    // The label box is 2 pixels wider than the text on each side and is clipped to inside the
    // frame, so a tiny target may leave no box.
    const int left = (target.Left + target.Right - extent.cx) / 2 - 2, top = (target.Top + target.Bottom - extent.cy) / 2;
    const TRect label = IntersectRect(TRect{left, top, left + extent.cx + 4, top + extent.cy},
                                      TRect{target.Left + 1, target.Top + 1, target.Right - 1, target.Bottom - 1});
    if (!label.IsEmpty()) canvas.FillRectangleWithColor(label, clWindow);
    canvas.DrawTextInRect(text, target, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

QString TcxPicture::PlaceholderText() const
{
    if (m_state != psOpaque) return QStringLiteral("Invalid picture");
    // A measured metafile reads, for example, "TMetafile (96 x 48)".
    return QStringLiteral("%1 (%2 x %3)").arg(m_class ? m_class->Name : QString()).arg(m_opaqueSize.cx).arg(m_opaqueSize.cy);
}

bool LoadPictureFromValue(TcxPicture& picture, TcxGraphicClassRef graphicClass, const Variant& value)
{
    QByteArray bytes;
    // A non-string or empty value clears the picture and counts as a successful load.
    if (!PictureBytesOfValue(value, bytes) || bytes.isEmpty()) {
        picture.Clear();
        return true;
    }
    return picture.LoadFromBytes(bytes, graphicClass);
}

QByteArray SavePictureToValue(const TcxPicture& picture) { return picture.SaveToBytes(); }

// ---- the clipboard -----------------------------------------------------------------------------

const char* const kPictureMimeType = "application/x-qelsim-picture-value";

namespace {

// The private type: the class name's length (16 bits, little-endian), the name, the value's bytes.
QByteArray PrivatePictureData(const TcxPicture& picture)
{
    const QByteArray name = picture.GraphicClass() ? picture.GraphicClass()->Name.toLatin1() : QByteArray();
    uchar length[2];
    // The name length is stored in 16 bits, so longer names would wrap; the registered names are
    // short.
    qToLittleEndian<quint16>(quint16(name.size()), length);
    return QByteArray(reinterpret_cast<const char*>(length), 2) + name + picture.SaveToBytes();
}

bool ReadPrivatePictureData(const QByteArray& data, TcxGraphicClassRef& graphicClass, QByteArray& bytes)
{
    if (data.size() < 2) return false;
    // A record shorter than its name leaves no bytes, which the last check refuses.
    const int length = qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(data.constData()));
    // mid clamps to the data, so a length past the end gives an empty name and no bytes.
    graphicClass = FindGraphicClassByName(QString::fromLatin1(data.mid(2, length)));
    bytes = data.mid(2 + length);
    return graphicClass != nullptr && !bytes.isEmpty();
}

}  // namespace

std::unique_ptr<QMimeData> PictureToMimeData(const TcxPicture& picture)
{
    auto data = std::make_unique<QMimeData>();
    // An empty picture produces mime data with no formats, so MimeDataHasPicture reports false for
    // it.
    if (picture.Empty()) return data;
    data->setData(QString::fromLatin1(kPictureMimeType), PrivatePictureData(picture));
    // The standard image is offered only for a decoded picture, so other applications can paste
    // it.
    if (picture.State() == TcxPicture::psImage) data->setImageData(picture.Image());
    return data;
}

bool MimeDataHasPicture(const QMimeData* data)
{
    return data && (data->hasFormat(QString::fromLatin1(kPictureMimeType)) || data->hasImage());
}

bool PictureFromMimeData(const QMimeData* data, TcxGraphicClassRef graphicClass, TcxPicture& picture)
{
    if (!data || !graphicClass) return false;
    TcxGraphicClassRef ownClass = nullptr;
    QByteArray bytes;
    if (ReadPrivatePictureData(data->data(QString::fromLatin1(kPictureMimeType)), ownClass, bytes)) {
        // The bytes are read once and taken over: a second read would double the cost of a paste.
        TcxPicture copied;
        const bool decoded = copied.LoadFromBytes(bytes, ownClass);
        // Same class and decodable: the loaded bytes are taken unchanged and stay unmodified.
        if (ownClass == graphicClass && decoded) {
            picture.Assign(copied);
            return true;
        }
        // Different class: the decoded image is re-encoded as the target class, which must be able
        // to encode.
        if (copied.State() == TcxPicture::psImage && graphicClass->CanEncode()) {
            picture.SetImage(copied.Image(), graphicClass);
            return true;
        }
    }
    // Falls back to the standard image when there is no private record or it could not be used.
    if (!data->hasImage() || !graphicClass->CanEncode()) return false;
    const QImage image = qvariant_cast<QImage>(data->imageData());
    if (image.isNull()) return false;
    picture.SetImage(image, graphicClass);
    return true;
}

}  // namespace cx

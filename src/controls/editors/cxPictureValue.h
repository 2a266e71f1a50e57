// Picture values: the edit value of a picture is the graphic's own stream image in a byte string,
// optionally after an 8-byte header. A value is decoded with the format of the graphic class it is
// configured with (never by looking at its contents), keeps its bytes and hands them back unchanged
// until the picture itself is changed; bytes that do not decode are kept too, with the reason.
// No widgets here: the image editor, the blob editor and the fuzz target share it.
#pragma once

#include "platform/Types.h"
#include "platform/Variants.h"

#include <QByteArray>
#include <QImage>
#include <QMimeData>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>



namespace cx {

class TcxCanvas;

enum class TcxGraphicKind { Bitmap, Icon, Metafile, Png, Jpeg };

// One known graphic class: its streaming name and the file format it reads and writes.
struct TcxGraphicClass {
    QString Name;                // "TBitmap", as GraphicClassName streams it
    TcxGraphicKind Kind;
    QByteArray Format;           // the image format, named explicitly; empty for metafiles (kept opaque)
    QString Description;         // for the file dialogs' filter
    QStringList Extensions;      // the first is the default extension
    bool CanEncode() const { return !Format.isEmpty(); }
};
using TcxGraphicClassRef = const TcxGraphicClass*;

// Bitmap, icon, metafile, PNG and JPEG, made on first use, without duplicates.
const std::vector<TcxGraphicClassRef>& RegisteredGraphicClasses();
// The first class whose name equals `name` ignoring case; nullptr when none.
TcxGraphicClassRef FindGraphicClassByName(const QString& name);
TcxGraphicClassRef GraphicClassOfKind(TcxGraphicKind kind);
// "Bitmaps (*.bmp)"; every registered class's when `graphicClass` is nullptr, with an "All" entry first.
QString GraphicFileFilter(TcxGraphicClassRef graphicClass);

// The optional header: 1 and 0x0100 (16 bits each, little-endian), then the length of the rest.
constexpr int kPictureValueHeaderSize = 8;
bool PictureValueHasHeader(const QByteArray& value);
// The graphic data of a value: after a valid header, else the whole value.
QByteArray PictureValueData(const QByteArray& value);
QByteArray PictureValueWithHeader(const QByteArray& data);

// A picture value as an edit value: a byte string (one character per byte) or Null.
platform::Variant PictureBytesToValue(const QByteArray& bytes);
// False when the value is no string (Null, a number). Text with characters above 255 is no picture
// but is kept: its UTF-8 bytes, which will not decode.
bool PictureBytesOfValue(const platform::Variant& value, QByteArray& bytes);

// The largest picture a value may decode to, in bytes of pixels: what a peer's value can make us allocate.
constexpr int kPictureAllocationLimitMB = 256;

// A picture and the bytes it came from.
class TcxPicture {
public:
    enum TState {
        psEmpty,        // no picture
        psImage,        // decoded
        psOpaque,       // a metafile: kept as its bytes, drawn as a placeholder of its header's size
        psUndecodable,  // bytes that did not decode as the class: kept, drawn as a placeholder
    };

    TState State() const { return m_state; }
    bool Empty() const { return m_state == psEmpty; }
    // The class the bytes are read as, and a changed picture is written as.
    TcxGraphicClassRef GraphicClass() const { return m_class; }
    const QImage& Image() const { return m_image; }
    // The image's size, or a metafile's from its header (0 x 0 when unknown or undecodable).
    platform::TSize Size() const;
    // Why the bytes did not decode (empty otherwise).
    const QString& ErrorText() const { return m_error; }
    // Holds an image of its own (not read from bytes), written in its class's format on save.
    bool Modified() const { return m_modified; }

    void Clear();
    // Reads a value's bytes (header skipped) as `graphicClass`; nullptr reads a bitmap. Answers
    // false when they do not decode: the bytes are kept, ErrorText says why. Never raises.
    bool LoadFromBytes(const QByteArray& value, TcxGraphicClassRef graphicClass);
    // Takes over another picture as it stands (bytes, image, class, state); keeps its own OnChange.
    void Assign(const TcxPicture& source);
    // A changed picture, written as `graphicClass` (which must be able to encode).
    void SetImage(const QImage& image, TcxGraphicClassRef graphicClass);
    // The value's bytes: the original ones (header included) until the picture is changed, then the
    // image written in its class's format. Empty for an empty picture. Raises when writing fails.
    QByteArray SaveToBytes() const;

    // Files: read as the given class; written as the picture's value bytes.
    bool LoadFromFile(const QString& fileName, TcxGraphicClassRef graphicClass);
    void SaveToFile(const QString& fileName) const;

    // The image, or a placeholder (a frame, a cross and a short text) for bytes not shown.
    void Draw(TcxCanvas& canvas, const platform::TRect& target) const;
    // The placeholder's text: a metafile's class and size, or that the bytes are no picture.
    QString PlaceholderText() const;

    std::function<void()> OnChange;

private:
    void Changed();
    void Reset(TState state, TcxGraphicClassRef graphicClass, const QByteArray& bytes, const QImage& image,
               bool modified);

    TState m_state = psEmpty;
    TcxGraphicClassRef m_class = nullptr;
    QImage m_image;
    QByteArray m_bytes;  // the original value, header included
    mutable QByteArray m_written;  // the changed image's bytes, written on first ask
    platform::TSize m_opaqueSize;
    QString m_error;
    bool m_modified = false;
};

// LoadPictureFromValue: a value that is no byte string, or an empty one, clears the picture; else
// the bytes are read as the class. False (with the bytes kept) when they do not decode.
bool LoadPictureFromValue(TcxPicture& picture, TcxGraphicClassRef graphicClass, const platform::Variant& value);
// SavePictureToValue: the picture's bytes as a byte string; empty for an empty picture.
QByteArray SavePictureToValue(const TcxPicture& picture);

// The clipboard: image data for other programs, and a private type carrying the class and the bytes
// so that pasting into an editor of the same class is lossless.
extern const char* const kPictureMimeType;
std::unique_ptr<QMimeData> PictureToMimeData(const TcxPicture& picture);
bool MimeDataHasPicture(const QMimeData* data);
// The picture the clipboard holds, as `graphicClass`: the private bytes when they are of that class,
// else the image written in it. False when there is nothing to paste or it does not decode.
bool PictureFromMimeData(const QMimeData* data, TcxGraphicClassRef graphicClass, TcxPicture& picture);

}  // namespace cx

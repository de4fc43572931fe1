/*
 * Opens a Photoshop document, records where its layers, groups and channels lie, and decodes the
 * flattened picture or one pixel layer into a 32-bit premultiplied raster of the canvas size. The
 * constructor parses in a fixed order: the structure first, then the group tree built from the
 * layer records, then the levels built from that tree. load() comes back later to the same open
 * file through the recorded offsets, turns them into one plane per channel and decodes these row
 * by row. It moves the shared file position, so two loads on one parser must not overlap.
 */
#include "tpsdparser.h"

#include "texception.h"
#include "tzipchannel.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {
// A layer may lie partly outside the canvas, but not absurdly far.
constexpr qint64 kMaxLayerSide = 10 * qint64(TPSDParser::MaxSize);
// Bounds, channel count, blend mode, flags and extra-data length of a record without channels.
constexpr qint64 kMinLayerRecord = 34;

enum Compression { Raw = 0, PackBits = 1, Zip = 2, ZipPrediction = 3 };
enum ColorMode { Grayscale = 1, Rgb = 3 };

bool isBlockSignature(const char *sig) {
  return std::memcmp(sig, "8BIM", 4) == 0 || std::memcmp(sig, "8B64", 4) == 0;
}

// Layer names are Pascal strings in the writer's 8-bit encoding; UTF-8 when they decode as such.
QString decodeName(const QByteArray &bytes) {
  // Stateless makes a character cut off at the end count as an error instead of being held for a
  // next call. A name of the single byte 0xE9 is such a case: it falls back to Latin-1 and reads
  // as é.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString name = utf8(bytes);
  return utf8.hasError() ? QString::fromLatin1(bytes) : name;
}

quint16 be16(const uchar *p) { return quint16((p[0] << 8) | p[1]); }

// PackBits: false when the data does not fill the row exactly (bytes left over once the row is
// full are ignored).
bool unpackBits(const uchar *in, qint64 inSize, uchar *out, qint64 outSize) {
  const uchar *inEnd = in + inSize;
  uchar *const outEnd = out + outSize;
  while (out < outEnd) {
    if (in >= inEnd) return false;
    // A count of 0 to 127 copies the next n + 1 bytes, -127 to -1 repeats the next byte 1 - n
    // times, and -128 does nothing. The bytes FE AA 01 10 20 fill a row of five: FE is -2, so AA
    // three times, then 10 and 20 copied.
    const int n = int(static_cast<signed char>(*in++));
    if (n >= 0) {
      const qint64 len = n + 1;
      if (inEnd - in < len || outEnd - out < len) return false;
      std::memcpy(out, in, size_t(len));
      in += len;
      out += len;
    } else if (n != -128) {
      const qint64 len = 1 - n;
      if (in >= inEnd || outEnd - out < len) return false;
      std::memset(out, *in++, size_t(len));
      out += len;
    }
  }
  return true;
}
} // namespace

// Reads the file with every read checked against the end of the section it belongs to.
class TPSDParser::Reader {
public:
  Reader(const TPSDParser &owner, QFile &file)
      : m_owner(owner), m_file(file), m_size(file.size()) {}

  qint64 pos() const { return m_pos; }
  qint64 size() const { return m_size; }
  // Later reads check the position.
  void seek(qint64 pos) { m_pos = pos; }

  // Checks without moving. The file size is tested before `end`, the limit of the enclosing
  // section, so a cut-off file and a length too large for its section get different messages.
  void need(qint64 n, qint64 end, const char *where) const {
    if (n < 0 || m_pos < 0 || m_pos + n > m_size)
      m_owner.fail(QStringLiteral("the file is truncated (in the %1)").arg(QLatin1String(where)));
    if (m_pos + n > end)
      m_owner.fail(QStringLiteral("the file is damaged (in the %1, a length reaches past its "
                                  "section)")
                       .arg(QLatin1String(where)));
  }
  void skip(qint64 n, qint64 end, const char *where) {
    need(n, end, where);
    m_pos += n;
  }
  void read(void *dst, qint64 n, qint64 end, const char *where) {
    need(n, end, where);
    if (n == 0) return;
    if ((m_file.pos() != m_pos && !m_file.seek(m_pos)) ||
        m_file.read(static_cast<char *>(dst), n) != n)
      m_owner.fail(QStringLiteral("reading failed (%1)").arg(m_file.errorString()));
    m_pos += n;
  }
  QByteArray bytes(qint64 n, qint64 end, const char *where) {
    // Checked before the buffer is allocated, so a damaged length is refused without first
    // claiming that much memory.
    need(n, end, where);
    QByteArray b(n, Qt::Uninitialized);
    read(b.data(), n, end, where);
    return b;
  }
  quint8 u8(qint64 end, const char *where) {
    uchar b;
    read(&b, 1, end, where);
    return b;
  }
  quint16 u16(qint64 end, const char *where) {
    uchar b[2];
    read(b, 2, end, where);
    return be16(b);
  }
  quint32 u32(qint64 end, const char *where) {
    uchar b[4];
    read(b, 4, end, where);
    return (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | b[3];
  }
  qint16 i16(qint64 end, const char *where) { return qint16(u16(end, where)); }
  qint32 i32(qint64 end, const char *where) { return qint32(u32(end, where)); }

private:
  const TPSDParser &m_owner;
  QFile &m_file;
  qint64 m_size = 0;
  qint64 m_pos = 0;
};

// One channel of pixels in the file: rows of `m_width` samples.
struct TPSDParser::Plane {
  // Only describes where the samples lie; readRow() fetches them. Packed row r runs from
  // m_rowOffsets[r] to m_rowOffsets[r + 1], hence one offset more than rows.
  int m_width = 0, m_height = 0;
  int m_compression = Raw;
  qint64 m_start = 0;               // raw rows, or the zip stream
  qint64 m_length = 0;              // the zip stream's bytes
  std::vector<qint64> m_rowOffsets; // packed rows: m_height + 1 offsets
};

TPSDParser::TPSDParser(const TFilePath &path) : m_filePath(path) {
  if (path.isEmpty())
    throw TImageException(QStringLiteral("No file name was given."));

  // A level path names the file with "#<id>" and perhaps "#group" before its type.
  Listing listing = Flattened;
  // A file that exists under the full name is opened as it is, even when the name contains '#'.
  // Otherwise the suffixes are stripped from the end inwards: the name art#3#group loses #group,
  // then #3, and art is opened with the type put back.
  if (!QFileInfo(path.getQString()).isFile()) {
    QString name = path.getName();
    const QString group = QStringLiteral("#group");
    if (name.endsWith(group)) {
      listing = Groups;
      name.chop(group.size());
    }
    static const QRegularExpression layerId(QStringLiteral("#\\d+$"));
    const QRegularExpressionMatch m = layerId.match(name);
    if (m.hasMatch()) {
      // #group wins over an id. The number itself is not kept: it only chooses the listing, and
      // load() is told the layer by its own argument.
      if (listing == Flattened) listing = Layers;
      name.truncate(m.capturedStart());
    }
    if (listing != Flattened) {
      const QString type = path.getType();
      const TFilePath file(type.isEmpty() ? name : name + QLatin1Char('.') + type);
      const TFilePath parent = path.getParentDir();
      m_filePath = parent.isEmpty() ? file : parent + file;
    }
  }

  const QString fileName = m_filePath.getQString();
  if (QFileInfo(fileName).isDir()) fail(QStringLiteral("it is a folder"));
  m_file = std::make_unique<QFile>(fileName);
  if (!m_file->open(QIODevice::ReadOnly)) fail(m_file->errorString());

  Reader in(*this, *m_file);
  readStructure(in);
  buildGroups();
  buildLevels(listing);
}

TPSDParser::~TPSDParser() = default;

// The reason alone, as a sentence: the caller names the file ("Cannot read file %1:\n%2.").
void TPSDParser::fail(const QString &what) const {
  throw TImageException(what.left(1).toUpper() + what.mid(1) + QLatin1Char('.'));
}

void TPSDParser::readStructure(Reader &in) {
  const qint64 size = in.size();
  if (size == 0) fail(QStringLiteral("the file is empty"));
  char sig[4] = {};
  // A file shorter than the signature is compared on the bytes it has: one holding just 8B passes
  // here and is then reported as truncated by the check for the rest of the header.
  const qint64 sigBytes = std::min<qint64>(4, size);
  in.read(sig, sigBytes, size, "header");
  if (std::memcmp(sig, "8BPS", size_t(sigBytes)) != 0)
    fail(QStringLiteral("it is not a Photoshop document (wrong signature)"));
  in.need(22, size, "header");

  const int version = in.u16(size, "header");
  if (version == 2) fail(QStringLiteral("large document (PSB) files are not supported"));
  if (version != 1) fail(QStringLiteral("unknown format version %1").arg(version));
  in.skip(6, size, "header");
  m_channels = in.u16(size, "header");
  const quint32 height = in.u32(size, "header");
  const quint32 width = in.u32(size, "header");
  m_depth = in.u16(size, "header");
  m_colorMode = in.u16(size, "header");
  if (m_channels < 1 || m_channels > MaxChannels)
    fail(
        QStringLiteral("the channel count %1 is outside 1 to %2").arg(m_channels).arg(MaxChannels));
  if (width < 1 || height < 1 || width > quint32(MaxSize) || height > quint32(MaxSize))
    fail(QStringLiteral("the size %1 x %2 is outside 1 to %3 pixels")
             .arg(width)
             .arg(height)
             .arg(MaxSize));
  m_size = TDimension(int(width), int(height));
  if (m_depth != 8 && m_depth != 16)
    fail(QStringLiteral("%1-bit channels are not supported").arg(m_depth));
  if (m_colorMode != Rgb && m_colorMode != Grayscale)
    fail(QStringLiteral("colour mode %1 is not supported (only RGB and grayscale are)")
             .arg(m_colorMode));
  if (m_colorMode == Rgb && m_channels < 3)
    fail(QStringLiteral("an RGB document needs 3 channels, the file has %1").arg(m_channels));

  const quint32 colorModeData = in.u32(size, "colour mode data");
  in.skip(colorModeData, size, "colour mode data");
  const quint32 resources = in.u32(size, "image resources");
  in.skip(resources, size, "image resources");

  const quint32 layerSection = in.u32(size, "layer and mask section");
  in.need(layerSection, size, "layer and mask section");
  const qint64 sectionEnd = in.pos() + layerSection;
  if (layerSection > 0) {
    const quint32 layerInfo = in.u32(sectionEnd, "layer and mask section");
    in.need(layerInfo, sectionEnd, "layer records");
    const qint64 layerInfoEnd = in.pos() + layerInfo;
    if (layerInfo > 0) readLayerInfo(in, layerInfoEnd);
    in.seek(layerInfoEnd);
    if (sectionEnd - in.pos() >= 4) {
      const quint32 globalMask = in.u32(sectionEnd, "global layer mask");
      in.skip(globalMask, sectionEnd, "global layer mask");
    }
    // 16-bit documents may keep their layers in a block of their own here.
    while (sectionEnd - in.pos() >= 12) {
      char blockSig[4], key[4];
      in.read(blockSig, 4, sectionEnd, "layer and mask section");
      if (!isBlockSignature(blockSig)) break;
      in.read(key, 4, sectionEnd, "layer and mask section");
      const quint32 length = in.u32(sectionEnd, "layer and mask section");
      in.need(length, sectionEnd, "layer and mask section");
      const qint64 blockEnd = in.pos() + length;
      // Used only when the ordinary layer list was empty, so it never replaces layers already
      // read. The call also sets m_mergedAlpha again, from the count in this block.
      if (std::memcmp(key, "Lr16", 4) == 0 && m_depth == 16 && m_layers.empty())
        readLayerInfo(in, blockEnd);
      in.seek(blockEnd);
    }
  }
  m_imageDataOffset = sectionEnd;

  // The flattened picture ends the file: checking its extent now refuses a truncated file at once.
  bool hasAlpha = false;
  // The planes are dropped; load() works them out again. As this call throws on bad data, a
  // document whose flattened picture is cut short or uses an unsupported compression cannot be
  // opened for its layers either.
  compositePlanes(in, hasAlpha);
}

// Works in two passes because the pixel data of the first layer starts only after the record of
// the last: the records give channel ids and lengths, then the lengths are added up to offsets.
// m_layers and m_layerChannels stay parallel, entry i belonging to layer id i + 1.
void TPSDParser::readLayerInfo(Reader &in, qint64 end) {
  const qint16 signedCount = in.i16(end, "layer records");
  // A negative count says the flattened picture's first extra channel is its transparency.
  m_mergedAlpha = signedCount < 0;
  const int count = std::abs(int(signedCount));
  // Bounds the loop before it starts: a claim of 100 layers needs at least 3400 bytes behind the
  // count.
  if (count * kMinLayerRecord > end - in.pos())
    fail(QStringLiteral("it claims %1 layers, more than its layer section can hold").arg(count));

  std::vector<TPSDLayerInfo> layers;
  std::vector<std::vector<Channel>> channels;
  for (int i = 0; i < count; ++i) {
    TPSDLayerInfo layer;
    // Ids follow file order from 1. getLayerInfo() relies on that to turn an id back into an
    // index, and 0 stays free for the flattened picture and for having no parent.
    layer.m_layerId = i + 1;
    layer.m_top = in.i32(end, "layer records");
    layer.m_left = in.i32(end, "layer records");
    layer.m_bottom = in.i32(end, "layer records");
    layer.m_right = in.i32(end, "layer records");
    const qint64 h = qint64(layer.m_bottom) - layer.m_top;
    const qint64 w = qint64(layer.m_right) - layer.m_left;
    if (h < 0 || w < 0 || h > kMaxLayerSide || w > kMaxLayerSide)
      fail(QStringLiteral("layer %1 has impossible bounds (top %2, left %3, bottom %4, right %5)")
               .arg(i + 1)
               .arg(layer.m_top)
               .arg(layer.m_left)
               .arg(layer.m_bottom)
               .arg(layer.m_right));

    const int channelCount = in.u16(end, "layer records");
    if (channelCount > MaxChannels)
      fail(QStringLiteral("layer %1 claims %2 channels, more than %3")
               .arg(i + 1)
               .arg(channelCount)
               .arg(MaxChannels));
    std::vector<Channel> layerChannels(channelCount);
    for (Channel &c : layerChannels) {
      // Ids 0 to 2 are the colours and -1 the transparency. Channels with other ids are kept too,
      // because their lengths are needed to find where the next channel starts.
      c.m_id = in.i16(end, "layer records");
      c.m_length = in.u32(end, "layer records");
    }

    char sig[4];
    in.read(sig, 4, end, "layer records");
    if (std::memcmp(sig, "8BIM", 4) != 0)
      fail(
          QStringLiteral("the record of layer %1 is damaged (no blend mode signature)").arg(i + 1));
    in.skip(4, end, "layer records"); // blend mode: any key is accepted
    layer.m_opacity = in.u8(end, "layer records");
    in.skip(1, end, "layer records"); // clipping
    const int flags = in.u8(end, "layer records");
    layer.m_visible = !(flags & 2);
    in.skip(1, end, "layer records");

    const quint32 extra = in.u32(end, "layer records");
    in.need(extra, end, "layer records");
    const qint64 extraEnd = in.pos() + extra;
    // The argument reads the length and moves past it before skip() runs, so the skip starts at
    // the block's content; a length of 0 skips nothing.
    in.skip(in.u32(extraEnd, "layer records"), extraEnd, "layer records"); // mask
    in.skip(in.u32(extraEnd, "layer records"), extraEnd, "layer records"); // blending ranges
    const int nameLength = in.u8(extraEnd, "layer records");
    layer.m_name = decodeName(in.bytes(nameLength, extraEnd, "layer records"));
    // The length byte counts towards the padding: a name of 5 bytes takes 6, so 2 follow; one of 3
    // fills its word and gets none. The min() below accepts a record that ends without its
    // padding.
    const qint64 padding = (4 - (1 + nameLength) % 4) % 4; // the name fills whole 4-byte words
    in.seek(in.pos() + std::min(padding, extraEnd - in.pos()));

    while (extraEnd - in.pos() >= 12) {
      char blockSig[4], key[4];
      in.read(blockSig, 4, extraEnd, "layer records");
      if (!isBlockSignature(blockSig)) break;
      in.read(key, 4, extraEnd, "layer records");
      const quint32 length = in.u32(extraEnd, "layer records");
      in.need(length, extraEnd, "layer records");
      const qint64 blockEnd = in.pos() + length;
      if (std::memcmp(key, "luni", 4) == 0) {
        const quint32 chars = in.u32(blockEnd, "layer name");
        const QByteArray utf16 = in.bytes(qint64(chars) * 2, blockEnd, "layer name");
        QString name;
        name.reserve(int(chars));
        for (quint32 k = 0; k < chars; ++k)
          name.append(QChar(be16(reinterpret_cast<const uchar *>(utf16.constData()) + 2 * k)));
        while (name.endsWith(QChar(0)))
          name.chop(1);
        layer.m_name = name;
      } else if ((std::memcmp(key, "lsct", 4) == 0 || std::memcmp(key, "lsdk", 4) == 0) &&
                 length >= 4) {
        const quint32 type = in.u32(blockEnd, "layer records");
        if (type == 1 || type == 2) layer.m_kind = TPSDLayerInfo::Group;
        if (type == 3) layer.m_kind = TPSDLayerInfo::GroupEnd;
      }
      in.seek(blockEnd);
    }
    in.seek(extraEnd);
    layers.push_back(layer);
    channels.push_back(std::move(layerChannels));
  }

  // The channels' pixel data follows the records, layer by layer.
  for (std::vector<Channel> &layerChannels : channels)
    for (Channel &c : layerChannels) {
      // The length counts the channel's 2-byte compression code as well. If the first channel
      // starts at 1000 with length 202, the next starts at 1202. skip() makes sure each lies
      // inside the section, so layerPlanes() can use m_length as a limit.
      c.m_offset = in.pos();
      in.skip(c.m_length, end, "layer pixel data");
    }
  m_layers = std::move(layers);
  m_layerChannels = std::move(channels);
}

// Sets m_parentId with a stack of lists of layer indices, one list per open group and one for the
// top. With the records 1 end marker, 2 and 3 pixel layers, 4 group, the marker opens a list, 2
// and 3 enter it, and 4 becomes their parent and joins the list outside.
void TPSDParser::buildGroups() {
  // Bottom first: an end marker opens a group, the group's own record closes it.
  std::vector<std::vector<int>> open(1);
  for (int i = 0; i < int(m_layers.size()); ++i) {
    TPSDLayerInfo &layer = m_layers[i];
    if (layer.m_kind == TPSDLayerInfo::GroupEnd) {
      open.emplace_back();
      continue;
    }
    if (layer.m_kind == TPSDLayerInfo::Group && open.size() > 1) {
      for (int child : open.back())
        m_layers[child].m_parentId = layer.m_layerId;
      // After the pop, the list at the back is the enclosing one, which the group itself joins
      // below; that is how nested groups get a parent.
      open.pop_back();
    }
    open.back().push_back(i);
  }
  // Groups never closed leave their layers in the enclosing group.
  while (open.size() > 1) {
    std::vector<int> last = std::move(open.back());
    open.pop_back();
    open.back().insert(open.back().end(), last.begin(), last.end());
  }
}

// A level id is the id of the layer or group it stands for, and its frame ids are layer ids for
// load(). Group end markers never become a level or a frame.
void TPSDParser::buildLevels(Listing listing) {
  m_levels.clear();
  if (listing == Layers) {
    for (const TPSDLayerInfo &layer : m_layers)
      if (layer.m_kind == TPSDLayerInfo::PixelLayer)
        m_levels.push_back(Level{layer.m_layerId, layer.m_name, false, {layer.m_layerId}});
  } else if (listing == Groups) {
    for (const TPSDLayerInfo &layer : m_layers) {
      if (layer.m_kind == TPSDLayerInfo::GroupEnd) continue;
      if (layer.m_parentId == 0)
        m_levels.push_back(Level{layer.m_layerId, layer.m_name, layer.isGroup(), {}});
    }
    // Each pixel layer is a frame of its top-level entry; parents always come later in the file.
    for (const TPSDLayerInfo &layer : m_layers) {
      if (layer.m_kind != TPSDLayerInfo::PixelLayer) continue;
      // Climbs until getLayerInfo(0) gives null. For pixel layer 3 in group 4 in group 6 it goes
      // 3, 4, 6, so 3 becomes a frame of level 6. A parent's id is larger than its child's, so the
      // climb ends.
      int top = layer.m_layerId;
      while (const TPSDLayerInfo *parent = getLayerInfo(getLayerInfo(top)->m_parentId))
        top = parent->m_layerId;
      const int index = getLevelIndexById(top);
      if (index >= 0) m_levels[index].m_frameIds.push_back(layer.m_layerId);
    }
  }
  // Serves the flattened listing, and the others when the document has nothing for them: one level
  // with id 0 and frame 0, which load() takes as the flattened picture.
  if (m_levels.empty())
    m_levels.push_back(Level{0, QFileInfo(m_filePath.getQString()).completeBaseName(), false, {0}});
}

int TPSDParser::getLevelId(int index) const {
  return index >= 0 && index < getLevelsCount() ? m_levels[index].m_layerId : -1;
}

// Tells a missing level by -1, as 0 is the real id of the flattened picture's level; callers test
// for a negative result.
int TPSDParser::getLevelIndexById(int levelId) const {
  for (int i = 0; i < getLevelsCount(); ++i)
    if (m_levels[i].m_layerId == levelId) return i;
  return -1;
}

QString TPSDParser::getLevelName(int levelId) const {
  const int index = getLevelIndexById(levelId);
  return index < 0 ? QString() : m_levels[index].m_name;
}

bool TPSDParser::isFolder(int levelIndex) const {
  return levelIndex >= 0 && levelIndex < getLevelsCount() && m_levels[levelIndex].m_isFolder;
}

int TPSDParser::getFramesCount(int levelId) const {
  const int index = getLevelIndexById(levelId);
  return index < 0 ? 0 : int(m_levels[index].m_frameIds.size());
}

int TPSDParser::getFrameId(int levelId, int frameIndex) const {
  const int index = getLevelIndexById(levelId);
  if (index < 0 || frameIndex < 0 || frameIndex >= int(m_levels[index].m_frameIds.size()))
    return -1;
  return m_levels[index].m_frameIds[frameIndex];
}

bool TPSDParser::isSubFolder(int levelIndex, int frameIndex) const {
  const int id = getFrameId(getLevelId(levelIndex), frameIndex);
  const TPSDLayerInfo *layer = getLayerInfo(id);
  return layer && layer->isGroup();
}

// Id 0, negative ids and ids past the last layer give null. The pointer is into m_layers, so it
// lasts no longer than the parser.
const TPSDLayerInfo *TPSDParser::getLayerInfo(int layerId) const {
  return layerId >= 1 && layerId <= int(m_layers.size()) ? &m_layers[layerId - 1] : nullptr;
}

// Expects the reader at the channel's table of row lengths and leaves it behind that table.
// `dataOffset` comes in as the place of the first row and goes out as the end of the last; the
// caller must compare it with its own limit.
TPSDParser::Plane TPSDParser::rlePlane(Reader &in, int width, int height,
                                       qint64 &dataOffset) const {
  Plane plane;
  plane.m_width = width;
  plane.m_height = height;
  plane.m_compression = PackBits;
  const QByteArray counts = in.bytes(qint64(height) * 2, in.size(), "row lengths");
  const auto *c = reinterpret_cast<const uchar *>(counts.constData());
  // PackBits needs at least two bytes for every 128 bytes of a row.
  const qint64 minRow = 2 * ((qint64(width) * (m_depth / 8) + 127) / 128);
  plane.m_rowOffsets.resize(size_t(height) + 1);
  for (int r = 0; r < height; ++r) {
    const qint64 n = be16(c + 2 * r);
    if (n < minRow) fail(QStringLiteral("a compressed row is too short for its width"));
    plane.m_rowOffsets[r] = dataOffset;
    dataOffset += n;
  }
  plane.m_rowOffsets[height] = dataOffset;
  return plane;
}

std::vector<TPSDParser::Plane> TPSDParser::compositePlanes(Reader &in, bool &hasAlpha) const {
  const int colour = m_colorMode == Rgb ? 3 : 1;
  hasAlpha = m_mergedAlpha && m_channels > colour;
  const int used = colour + (hasAlpha ? 1 : 0);
  const int w = m_size.lx, h = m_size.ly;
  const qint64 rowBytes = qint64(w) * (m_depth / 8);

  in.seek(m_imageDataOffset);
  const int compression = in.u16(in.size(), "flattened picture");
  std::vector<Plane> planes;
  if (compression == Raw) {
    in.need(used * h * rowBytes, in.size(), "flattened picture");
    for (int c = 0; c < used; ++c) {
      Plane p;
      p.m_width = w;
      p.m_height = h;
      p.m_start = in.pos() + c * h * rowBytes;
      planes.push_back(p);
    }
  } else if (compression == PackBits) {
    // The row lengths of every channel come first, then the rows.
    in.need(qint64(m_channels) * h * 2, in.size(), "flattened picture");
    // Rows start behind the tables of all channels in the file, though only the used ones are
    // read: 5 channels of 50 rows put 500 bytes before them. Then two positions advance together,
    // the reader from table to table and `data` from channel to channel.
    qint64 data = in.pos() + qint64(m_channels) * h * 2;
    for (int c = 0; c < used; ++c)
      planes.push_back(rlePlane(in, w, h, data));
    if (data > in.size()) fail(QStringLiteral("the file is truncated (in the flattened picture)"));
  } else {
    fail(QStringLiteral("the flattened picture uses compression %1, which is not supported")
             .arg(compression));
  }
  return planes;
}

std::vector<TPSDParser::Plane> TPSDParser::layerPlanes(Reader &in, const TPSDLayerInfo &layer,
                                                       bool &hasAlpha) const {
  const std::vector<Channel> &channels = m_layerChannels[size_t(layer.m_layerId) - 1];
  const int w = layer.m_right - layer.m_left, h = layer.m_bottom - layer.m_top;
  const qint64 rowBytes = qint64(w) * (m_depth / 8);
  // Fixes the order of the planes whatever the order in the file: storeRow() takes the first ones
  // as the colours and the last as alpha.
  std::vector<int> ids = m_colorMode == Rgb ? std::vector<int>{0, 1, 2} : std::vector<int>{0};
  hasAlpha =
      std::any_of(channels.begin(), channels.end(), [](const Channel &c) { return c.m_id == -1; });
  if (hasAlpha) ids.push_back(-1);

  std::vector<Plane> planes;
  for (int id : ids) {
    const auto it = std::find_if(channels.begin(), channels.end(),
                                 [id](const Channel &c) { return c.m_id == id; });
    Plane p;
    p.m_width = w;
    p.m_height = h;
    // An empty layer may lack its colour channels. Its planes keep offsets of 0, which are not
    // read: decode() finds nothing to draw and returns first.
    if (w == 0 || h == 0) {
      planes.push_back(p);
      continue;
    }
    if (it == channels.end())
      fail(QStringLiteral("layer \"%1\" lacks its colour channel %2").arg(layer.m_name).arg(id));
    const qint64 end = it->m_offset + it->m_length;
    in.seek(it->m_offset);
    const int compression = in.u16(end, "layer pixel data");
    if (compression == Raw) {
      in.need(h * rowBytes, end, "layer pixel data");
      p.m_start = in.pos();
    } else if (compression == PackBits) {
      in.need(qint64(h) * 2, end, "layer pixel data");
      qint64 data = in.pos() + qint64(h) * 2;
      p = rlePlane(in, w, h, data);
      if (data > end)
        fail(QStringLiteral("the compressed rows of layer \"%1\" run past its channel data")
                 .arg(layer.m_name));
    } else if (compression == Zip || compression == ZipPrediction) {
      // One zlib stream of every row; it is inflated as the rows are needed.
      p.m_compression = compression;
      p.m_start = in.pos();
      p.m_length = end - in.pos();
    } else {
      fail(QStringLiteral("layer \"%1\" uses unknown compression %2")
               .arg(layer.m_name)
               .arg(compression));
    }
    planes.push_back(p);
  }
  return planes;
}

TRaster32P TPSDParser::decode(Reader &in, const std::vector<Plane> &planes, bool hasAlpha,
                              bool matted, int left, int top) const {
  TRaster32P raster(m_size.lx, m_size.ly);
  if (raster->isEmpty())
    fail(QStringLiteral("a %1 x %2 picture is too large to load").arg(m_size.lx).arg(m_size.ly));
  const int w = planes.front().m_width, h = planes.front().m_height;
  // Clips the layer to the canvas, in 64 bits as left + w can exceed an int. On a canvas 100 wide,
  // a layer 50 wide at left -20 gets x0 = 0 and x1 = 30, and storeRow() then takes samples 20 to
  // 49.
  const int x0 = int(std::max<qint64>(0, left));
  const int x1 = int(std::min<qint64>(m_size.lx, qint64(left) + w));
  const int y0 = int(std::max<qint64>(0, top));
  const int y1 = int(std::min<qint64>(m_size.ly, qint64(top) + h));
  if (x0 >= x1 || y0 >= y1) return raster;

  const int bytesPerSample = m_depth / 8;
  const qint64 rowBytes = qint64(w) * bytesPerSample;
  std::vector<std::unique_ptr<TZipChannel>> zips(planes.size());
  for (size_t c = 0; c < planes.size(); ++c) {
    const Plane &p = planes[c];
    if (p.m_compression != Zip && p.m_compression != ZipPrediction) continue;
    in.seek(p.m_start);
    zips[c] = std::make_unique<TZipChannel>(in.bytes(p.m_length, in.size(), "pixel data"), rowBytes,
                                            bytesPerSample, p.m_compression == ZipPrediction);
  }
  // Holds one row as the file stores it and is shared by the channels, so each row must be
  // converted into rows[c] before the next is read.
  std::vector<uchar> unpacked(size_t(rowBytes), 0);
  std::vector<std::vector<uchar>> rows(planes.size(), std::vector<uchar>(size_t(w)));
  for (int y = y0; y < y1; ++y) {
    const int r = y - top;
    for (size_t c = 0; c < planes.size(); ++c) {
      readRow(in, planes[c], zips[c].get(), r, unpacked);
      uchar *out = rows[c].data();
      if (bytesPerSample == 1) {
        std::memcpy(out, unpacked.data(), size_t(w));
      } else {
        // Adding half the divisor rounds to the nearest: 65535 gives 255 and 32768 gives 128.
        for (int i = 0; i < w; ++i)
          out[i] = uchar((be16(unpacked.data() + 2 * i) * 255 + 32767) / 65535);
      }
    }
    storeRow(rows, hasAlpha, matted, raster->pixels(y), x0 - left, x1 - left, x0);
  }
  return raster;
}

void TPSDParser::readRow(Reader &in, const Plane &p, TZipChannel *zip, int r,
                         std::vector<uchar> &out) const {
  const qint64 rowBytes = qint64(out.size());
  if (zip) {
    if (!zip->row(r, out.data()))
      fail(QStringLiteral("the zip-compressed data of a channel is damaged or too short"));
  } else if (p.m_compression == Raw) {
    in.seek(p.m_start + r * rowBytes);
    in.read(out.data(), rowBytes, in.size(), "pixel data");
  } else {
    const qint64 n = p.m_rowOffsets[r + 1] - p.m_rowOffsets[r];
    std::vector<uchar> packed(static_cast<size_t>(n));
    in.seek(p.m_rowOffsets[r]);
    in.read(packed.data(), n, in.size(), "pixel data");
    if (!unpackBits(packed.data(), n, out.data(), rowBytes))
      fail(QStringLiteral("a compressed row does not match its width"));
  }
}

// Samples i0..i1 - 1 of the 8-bit rows become premultiplied pixels from `pix[x0]` on.
void TPSDParser::storeRow(const std::vector<std::vector<uchar>> &rows, bool hasAlpha, bool matted,
                          TPixelRGBM32 *pix, int i0, int i1, int x0) const {
  const bool grey = m_colorMode == Grayscale;
  const uchar *red = rows[0].data();
  const uchar *green = grey ? red : rows[1].data();
  const uchar *blue = grey ? red : rows[2].data();
  const uchar *alpha = hasAlpha ? rows.back().data() : nullptr;
  for (int i = i0, x = x0; i < i1; ++i, ++x) {
    // Without an alpha row a is 255, and the straight-alpha formula below returns the sample
    // itself. With a = 128 a sample of 200 becomes (25600 + 127) / 255 = 100.
    const int a = alpha ? alpha[i] : 255;
    if (matted) {
      // The flattened picture lies over white, c' = c·a + 255·(1 − a): its premultiplied
      // colour c·a is c' − (255 − a).
      const auto unmat = [a](int v) { return std::clamp(v - (255 - a), 0, a); };
      // With a = 128 a stored 227 gives 227 - 127 = 100. A stored value below 255 - a, which no
      // colour over white can produce, is raised to 0; at a = 0 each colour becomes 0.
      pix[x] = TPixelRGBM32(unmat(red[i]), unmat(green[i]), unmat(blue[i]), a);
    } else {
      // Layers hold straight alpha; rasters are premultiplied.
      pix[x] = TPixelRGBM32((red[i] * a + 127) / 255, (green[i] * a + 127) / 255,
                            (blue[i] * a + 127) / 255, a);
    }
  }
}

void TPSDParser::load(TRasterImageP &image, int layerId) {
  // Cleared first, so the caller holds an empty image after a throw and for an id that is unknown
  // or names a group, which returns without one.
  image = TRasterImageP();
  Reader in(*this, *m_file);
  bool hasAlpha = false;
  TRaster32P raster;
  if (layerId == 0) {
    const std::vector<Plane> planes = compositePlanes(in, hasAlpha);
    // A flattened picture with transparency was blended with white, so hasAlpha also serves as
    // `matted`; layers pass false.
    raster = decode(in, planes, hasAlpha, hasAlpha, 0, 0);
  } else {
    const TPSDLayerInfo *layer = getLayerInfo(layerId);
    if (!layer || layer->m_kind != TPSDLayerInfo::PixelLayer) return;
    const std::vector<Plane> planes = layerPlanes(in, *layer, hasAlpha);
    raster = decode(in, planes, hasAlpha, false, layer->m_left, layer->m_top);
  }
  image = TRasterImageP(new TRasterImage(raster));
}

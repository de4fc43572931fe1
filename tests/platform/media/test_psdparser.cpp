#include "testmain.h"

#include "texception.h"
#include "tpsdparser.h"

#include <QFile>

#include <functional>

namespace {
const QString dataDir = QStringLiteral(PLOTVANE_TEST_DATA);

QString fixture(const char *name) { return dataDir + QLatin1Char('/') + QLatin1String(name); }

QByteArray readAll(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QString str(const TPixelRGBM32 &p) {
  return QStringLiteral("(%1,%2,%3,%4)").arg(p.r).arg(p.g).arg(p.b).arg(p.m);
}

// The raster of a layer id, null when the parser left the image empty.
TRaster32P loadRaster(TPSDParser &parser, int layerId) {
  TRasterImageP image;
  parser.load(image, layerId);
  return image ? TRaster32P(image->getRaster()) : TRaster32P();
}

quint32 be32(const QByteArray &b, qint64 at) {
  const auto *p = reinterpret_cast<const uchar *>(b.constData()) + at;
  return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | p[3];
}
void put16(QByteArray &b, qint64 at, quint16 v) {
  b[at] = char(v >> 8);
  b[at + 1] = char(v);
}
void put32(QByteArray &b, qint64 at, quint32 v) {
  put16(b, at, quint16(v >> 16));
  put16(b, at + 2, quint16(v));
}
QByteArray be32Bytes(quint32 v) {
  QByteArray b(4, 0);
  put32(b, 0, v);
  return b;
}

// Where the sections of a document start.
struct Layout {
  qint64 layerSection = 0; // its length field
  qint64 firstRecord = 0;  // the first layer record, after the layer count
  qint64 imageData = 0;    // the compression field of the flattened picture
};
Layout layoutOf(const QByteArray &b) {
  Layout l;
  const qint64 resources = 26 + 4 + be32(b, 26);
  l.layerSection = resources + 4 + be32(b, resources);
  l.firstRecord = l.layerSection + 4 + 4 + 2;
  l.imageData = l.layerSection + 4 + be32(b, l.layerSection);
  return l;
}

// Expected pixels, premultiplied: x, y, r, g, b, m.
using Probes = QList<QList<int>>;
} // namespace

Q_DECLARE_METATYPE(TDimension)
Q_DECLARE_METATYPE(TPixelRGBM32)

class TestPSDParser : public QObject {
  Q_OBJECT

  QTemporaryDir m_tmp;

  QString tmpFile(const QString &name, const QByteArray &bytes) {
    const QString path = m_tmp.path() + QLatin1Char('/') + name;
    if (!writeAll(path, bytes)) qFatal("cannot write %s", qPrintable(path));
    return path;
  }

  // Parses the bytes as a file and loads every layer: either it throws TImageException or every
  // raster it gives has the canvas size.
  static bool parseEverything(const QString &path, QString *message) {
    try {
      TPSDParser parser{TFilePath(path)};
      const TDimension size = parser.getSize();
      for (int id = 0; id <= int(parser.getLayers().size()) + 1; ++id) {
        const TRaster32P r = loadRaster(parser, id);
        if (r && r->getSize() != size) {
          *message = QStringLiteral("layer %1 has the wrong size").arg(id);
          return false;
        }
      }
      return true;
    } catch (const TImageException &e) {
      *message = e.getMessage();
      return true;
    }
  }

private Q_SLOTS:
  void flattenedPictureIsUprightAndPremultiplied_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<TDimension>("size");
    QTest::addColumn<Probes>("probes");
    // The IM documents: red top row, white below, a half-transparent blue spot at (4,3) flattened
    // over it.
    const Probes layered = {{0, 0, 255, 0, 0, 255},     {7, 0, 255, 0, 0, 255},
                            {0, 1, 255, 255, 255, 255}, {7, 5, 255, 255, 255, 255},
                            {4, 4, 128, 128, 255, 255}, {3, 4, 255, 255, 255, 255}};
    QTest::newRow("RGB, PackBits") << fixture("psd-layers-rle.psd") << TDimension(8, 6) << layered;
    QTest::newRow("RGB, raw") << fixture("psd-layers-raw.psd") << TDimension(8, 6) << layered;
    QTest::newRow("grayscale") << fixture("psd-gray.psd") << TDimension(8, 6)
                               << Probes{{0, 0, 54, 54, 54, 255},
                                         {0, 5, 255, 255, 255, 255},
                                         {4, 4, 137, 137, 137, 255}};
    // Straight red at matte 128 in the file's top row.
    const Probes rows = {{0, 0, 128, 0, 0, 128},
                         {3, 0, 128, 0, 0, 128},
                         {1, 1, 0, 255, 0, 255},
                         {2, 2, 0, 0, 255, 255}};
    QTest::newRow("transparency, raw") << fixture("psd-flat-rgba.psd") << TDimension(4, 3) << rows;
    QTest::newRow("16-bit, PackBits") << fixture("psd-16bit.psd") << TDimension(4, 3) << rows;
    // No merged transparency: three channels, positive layer count.
    QTest::newRow("groups") << fixture("psd-groups.psd") << TDimension(6, 4)
                            << Probes{{0, 0, 255, 0, 0, 255},    {3, 0, 255, 0, 0, 255},
                                      {4, 1, 200, 100, 50, 255}, {0, 3, 0, 255, 0, 255},
                                      {5, 3, 10, 20, 30, 255},   {2, 2, 255, 255, 255, 255}};
  }
  void flattenedPictureIsUprightAndPremultiplied() {
    QFETCH(QString, file);
    QFETCH(TDimension, size);
    QFETCH(Probes, probes);
    TPSDParser parser{TFilePath(file)};
    QCOMPARE(parser.getSize(), size);
    const TRaster32P r = loadRaster(parser, 0);
    QVERIFY(r);
    QCOMPARE(r->getSize(), size);
    for (const QList<int> &p : probes)
      QCOMPARE(str(r->pixels(p[1])[p[0]]), str(TPixelRGBM32(p[2], p[3], p[4], p[5])));
    // A plain path lists the flattened picture as its one level.
    QCOMPARE(parser.getLevelsCount(), 1);
    QCOMPARE(parser.getLevelId(0), 0);
    QCOMPARE(parser.getFramesCount(0), 1);
  }

  void layersHaveNamesBoundsAndPixels_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("spotName");
    QTest::addColumn<TPixelRGBM32>("spot");
    QTest::addColumn<TPixelRGBM32>("top");
    // Blue at matte 127: premultiplied (0, 0, 127, 127). The name is UTF-8 in the record.
    const TPixelRGBM32 blue(0, 0, 127, 127), red(255, 0, 0);
    QTest::newRow("PackBits") << fixture("psd-layers-rle.psd") << QStringLiteral("spot ü") << blue
                              << red;
    QTest::newRow("raw") << fixture("psd-layers-raw.psd") << QStringLiteral("spot ü") << blue
                         << red;
    // The same documents with zip-compressed layer channels.
    QTest::newRow("zip") << fixture("psd-layers-zip.psd") << QStringLiteral("spot ü") << blue
                         << red;
    // Grey 18 at matte 127, red as grey 54.
    QTest::newRow("grayscale") << fixture("psd-gray.psd") << QStringLiteral("spot")
                               << TPixelRGBM32(9, 9, 9, 127) << TPixelRGBM32(54, 54, 54);
  }
  void layersHaveNamesBoundsAndPixels() {
    QFETCH(QString, file);
    QFETCH(QString, spotName);
    QFETCH(TPixelRGBM32, spot);
    QFETCH(TPixelRGBM32, top);
    TPSDParser parser{TFilePath(file)};
    const std::vector<TPSDLayerInfo> &layers = parser.getLayers();
    QCOMPARE(int(layers.size()), 2);
    QCOMPARE(layers[0].m_layerId, 1);
    QCOMPARE(layers[0].m_name, QStringLiteral("Background"));
    QCOMPARE(layers[0].getBounds(), TRect(0, 0, 7, 5));
    QCOMPARE(layers[1].m_layerId, 2);
    QCOMPARE(layers[1].m_name, spotName);
    QCOMPARE(layers[1].getBounds(), TRect(4, 3, 6, 4));
    for (const TPSDLayerInfo &l : layers) {
      QCOMPARE(l.m_kind, TPSDLayerInfo::PixelLayer);
      QVERIFY(l.m_visible);
      QCOMPARE(l.m_opacity, 255);
      QCOMPARE(l.m_parentId, 0);
    }

    const TRaster32P back = loadRaster(parser, 1);
    QVERIFY(back);
    QCOMPARE(back->getSize(), TDimension(8, 6));
    QCOMPARE(str(back->pixels(0)[3]), str(top));
    QCOMPARE(str(back->pixels(5)[3]), str(TPixelRGBM32::White));

    // The spot sits at its place on a transparent canvas-sized raster.
    const TRaster32P r = loadRaster(parser, 2);
    QVERIFY(r);
    QCOMPARE(r->getSize(), TDimension(8, 6));
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 8; ++x) {
        const bool inside = x >= 4 && x <= 6 && y >= 3 && y <= 4;
        QCOMPARE(str(r->pixels(y)[x]), str(inside ? spot : TPixelRGBM32::Transparent));
      }
  }

  void sixteenBitLayerIsDownConverted() {
    TPSDParser parser{TFilePath(fixture("psd-16bit.psd"))};
    QCOMPARE(int(parser.getLayers().size()), 1);
    const TRaster32P r = loadRaster(parser, 1);
    QVERIFY(r);
    QCOMPARE(str(r->pixels(0)[0]), str(TPixelRGBM32(128, 0, 0, 128)));
    QCOMPARE(str(r->pixels(2)[3]), str(TPixelRGBM32(0, 0, 255, 255)));
  }

  void sixteenBitLayersInTheirOwnBlock() {
    // Some writers leave a 16-bit document's layer list empty and keep its layers in an "Lr16"
    // block after the global mask: move the IM file's layer list there.
    const QByteArray b = readAll(fixture("psd-16bit.psd"));
    const Layout l = layoutOf(b);
    const qint64 infoLength = be32(b, l.layerSection + 4);
    QByteArray info = b.mid(l.layerSection + 8, infoLength);
    while (info.size() % 4)
      info.append('\0');
    const QByteArray section = be32Bytes(0) + be32Bytes(0) + QByteArray("8BIMLr16") +
                               be32Bytes(quint32(info.size())) + info;
    const QByteArray moved =
        b.left(l.layerSection) + be32Bytes(quint32(section.size())) + section + b.mid(l.imageData);
    TPSDParser parser{TFilePath(tmpFile(QStringLiteral("lr16.psd"), moved))};
    QCOMPARE(int(parser.getLayers().size()), 1);
    QCOMPARE(parser.getLayers()[0].m_name, QStringLiteral("L1"));
    QCOMPARE(str(loadRaster(parser, 1)->pixels(0)[0]), str(TPixelRGBM32(128, 0, 0, 128)));
    QCOMPARE(str(loadRaster(parser, 0)->pixels(0)[0]), str(TPixelRGBM32(128, 0, 0, 128)));
  }

  void groupsHiddenLayersAndUnicodeNames() {
    TPSDParser parser{TFilePath(fixture("psd-groups.psd"))};
    // Bottom first, as the file stores them: a group's end marker, its layers, then the group.
    struct Expected {
      const char *name;
      TPSDLayerInfo::Kind kind;
      int parent;
    };
    const Expected expected[] = {
        {"Background", TPSDLayerInfo::PixelLayer, 0},
        {"</Layer group>", TPSDLayerInfo::GroupEnd, 5},
        {"a0", TPSDLayerInfo::PixelLayer, 5},
        {"a1 hidden", TPSDLayerInfo::PixelLayer, 5},
        {"Group A", TPSDLayerInfo::Group, 0},
        {"</Layer group>", TPSDLayerInfo::GroupEnd, 11},
        {"b0", TPSDLayerInfo::PixelLayer, 11},
        {"</Layer group>", TPSDLayerInfo::GroupEnd, 10},
        {"c0", TPSDLayerInfo::PixelLayer, 10},
        {"Inner", TPSDLayerInfo::Group, 11},
        {"Gruppe B ä", TPSDLayerInfo::Group, 0},
    };
    const std::vector<TPSDLayerInfo> &layers = parser.getLayers();
    QCOMPARE(int(layers.size()), 11);
    for (int i = 0; i < 11; ++i) {
      QCOMPARE(layers[i].m_layerId, i + 1);
      QCOMPARE(layers[i].m_name, QString::fromUtf8(expected[i].name));
      QCOMPARE(layers[i].m_kind, expected[i].kind);
      // The end marker belongs to the group it closes only as far as position goes.
      if (expected[i].kind != TPSDLayerInfo::GroupEnd)
        QCOMPARE(layers[i].m_parentId, expected[i].parent);
    }
    const TPSDLayerInfo *hidden = parser.getLayerInfo(4);
    QVERIFY(hidden);
    QVERIFY(!hidden->m_visible);
    QCOMPARE(hidden->m_opacity, 128);
    QCOMPARE(hidden->getBounds(), TRect(3, 0, 4, 0));
    QVERIFY(parser.getLayerInfo(3)->m_visible);
    QCOMPARE(parser.getLayerInfo(3)->getBounds(), TRect(0, 2, 1, 3));
    QVERIFY(!parser.getLayerInfo(0));
    QVERIFY(!parser.getLayerInfo(12));

    // A hidden layer still has its pixels; opacity is left to the caller.
    const TRaster32P a1 = loadRaster(parser, 4);
    QVERIFY(a1);
    QCOMPARE(str(a1->pixels(0)[3]), str(TPixelRGBM32(0, 0, 128, 128)));
    QCOMPARE(str(a1->pixels(0)[2]), str(TPixelRGBM32::Transparent));
    QCOMPARE(str(loadRaster(parser, 9)->pixels(2)[4]), str(TPixelRGBM32(200, 100, 50)));
    // Groups, end markers and unknown ids give no image.
    QVERIFY(!loadRaster(parser, 5));
    QVERIFY(!loadRaster(parser, 2));
    QVERIFY(!loadRaster(parser, 12));
    QVERIFY(!loadRaster(parser, -1));
  }

  void levelTablesFollowTheLevelPath() {
    const QString dir = m_tmp.path() + QStringLiteral("/Ordner ü");
    QVERIFY(QDir().mkpath(dir));
    const QString file = dir + QStringLiteral("/shot é.psd");
    QVERIFY(QFile::copy(fixture("psd-groups.psd"), file));

    // "#<id>": every pixel layer, bottom first, each its own one frame.
    TPSDParser layers{TFilePath(dir + QStringLiteral("/shot é#1.psd"))};
    QCOMPARE(layers.getFilePath().getQString(), file);
    const int pixelIds[] = {1, 3, 4, 7, 9};
    QCOMPARE(layers.getLevelsCount(), 5);
    for (int i = 0; i < 5; ++i) {
      QCOMPARE(layers.getLevelId(i), pixelIds[i]);
      QVERIFY(!layers.isFolder(i));
      QCOMPARE(layers.getFramesCount(pixelIds[i]), 1);
      QCOMPARE(layers.getFrameId(pixelIds[i], 0), pixelIds[i]);
    }
    QCOMPARE(layers.getLevelName(4), QStringLiteral("a1 hidden"));
    QCOMPARE(layers.getLevelId(5), -1);

    // "#<id>#group": top-level layers and groups; nested groups' layers are frames of the top one.
    TPSDParser groups{TFilePath(dir + QStringLiteral("/shot é#1#group.psd"))};
    QCOMPARE(groups.getFilePath().getQString(), file);
    QCOMPARE(groups.getLevelsCount(), 3);
    QCOMPARE(groups.getLevelId(0), 1);
    QCOMPARE(groups.getLevelId(1), 5);
    QCOMPARE(groups.getLevelId(2), 11);
    QVERIFY(!groups.isFolder(0));
    QVERIFY(groups.isFolder(1));
    QVERIFY(groups.isFolder(2));
    QCOMPARE(groups.getLevelName(11), QStringLiteral("Gruppe B ä"));
    QCOMPARE(groups.getLevelIndexById(11), 2);
    QCOMPARE(groups.getLevelIndexById(3), -1);
    QCOMPARE(groups.getFramesCount(5), 2);
    QCOMPARE(groups.getFrameId(5, 0), 3);
    QCOMPARE(groups.getFrameId(5, 1), 4);
    QCOMPARE(groups.getFramesCount(11), 2);
    QCOMPARE(groups.getFrameId(11, 0), 7);
    QCOMPARE(groups.getFrameId(11, 1), 9);
    QVERIFY(!groups.isSubFolder(2, 1));
    QCOMPARE(groups.getFrameId(11, 2), -1);
    QCOMPARE(groups.getFramesCount(99), 0);

    // The plain path: the flattened picture only.
    TPSDParser flat{TFilePath(file)};
    QCOMPARE(flat.getLevelsCount(), 1);
    QCOMPARE(flat.getLevelName(0), QStringLiteral("shot é"));
  }

  void positionsOfTheLayeredImportAddressTheMeantLayers() {
    // The layered import loads a loose entry n through a parser on the entry's own level path, at
    // position n, and frame j of a group through a parser on the frame's level path, at position
    // (frames of earlier groups + 1 + j). With the usual layout, a background below groups, both
    // reach the layers the group listing names.
    tmpFile(QStringLiteral("import.psd"), readAll(fixture("psd-groups.psd")));
    auto levelPath = [this](int id, const char *suffix) {
      return TFilePath(m_tmp.path() + QStringLiteral("/import#%1%2.psd").arg(id).arg(suffix));
    };
    TPSDParser groups{levelPath(1, "#group")};
    int total = 0;
    for (int n = 0; n < groups.getLevelsCount(); ++n) {
      const int id = groups.getLevelId(n);
      if (!groups.isFolder(n)) {
        TPSDParser entry{levelPath(id, "#group")};
        QCOMPARE(entry.getLevelId(n), id);
        continue;
      }
      for (int j = 0; j < groups.getFramesCount(id); ++j) {
        const int frameId = groups.getFrameId(id, j);
        TPSDParser frame{levelPath(frameId, "")};
        QCOMPARE(frame.getLevelId(total + 1 + j), frameId);
      }
      total += groups.getFramesCount(id);
    }
    QCOMPARE(total, 4);
  }

  void fileNamesWithHashesStillOpen() {
    const QString file =
        tmpFile(QStringLiteral("take#2.psd"), readAll(fixture("psd-layers-rle.psd")));
    TPSDParser flat{TFilePath(file)};
    QCOMPARE(flat.getLevelsCount(), 1);
    QVERIFY(loadRaster(flat, 0));
    TPSDParser layers{TFilePath(m_tmp.path() + QStringLiteral("/take#2#1.psd"))};
    QCOMPARE(layers.getFilePath().getQString(), file);
    QCOMPARE(layers.getLevelsCount(), 2);
  }

  void flatDocumentListsItsPictureInEveryListing() {
    // A document without layer records: its only level is the flattened picture.
    QByteArray b = readAll(fixture("psd-flat-rgba.psd"));
    const Layout l = layoutOf(b);
    b = b.left(l.layerSection) + be32Bytes(0) + b.mid(l.imageData);
    tmpFile(QStringLiteral("nolayers.psd"), b);
    TPSDParser parser{TFilePath(m_tmp.path() + QStringLiteral("/nolayers#1#group.psd"))};
    QVERIFY(parser.getLayers().empty());
    QCOMPARE(parser.getLevelsCount(), 1);
    QCOMPARE(parser.getLevelId(0), 0);
    // Without layer records nothing says the extra channel is transparency.
    QCOMPARE(str(loadRaster(parser, 0)->pixels(0)[0]), str(TPixelRGBM32(255, 0, 0)));
  }

  void refusesBrokenDocuments_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    const QByteArray good = readAll(fixture("psd-layers-rle.psd"));
    const Layout l = layoutOf(good);
    const qint64 rec = l.firstRecord;
    auto patched = [&](std::function<void(QByteArray &)> f) {
      QByteArray b = good;
      f(b);
      return b;
    };
    QTest::newRow("empty") << QByteArray() << "empty";
    QTest::newRow("signature") << QByteArray("GIF89a\1\0\1\0\0\0\0;") << "wrong signature";
    QTest::newRow("short") << good.left(3) << "truncated (in the header)";
    QTest::newRow("PSB") << patched([](QByteArray &b) { put16(b, 4, 2); }) << "PSB";
    QTest::newRow("version") << patched([](QByteArray &b) { put16(b, 4, 7); }) << "version 7";
    QTest::newRow("no channels") << patched([](QByteArray &b) { put16(b, 12, 0); })
                                 << "channel count 0";
    QTest::newRow("57 channels") << patched([](QByteArray &b) { put16(b, 12, 57); })
                                 << "channel count 57";
    QTest::newRow("height 0") << patched([](QByteArray &b) { put32(b, 14, 0); }) << "8 x 0";
    QTest::newRow("width 30001") << patched([](QByteArray &b) { put32(b, 18, 30001); })
                                 << "30001 x 6";
    QTest::newRow("height 2^31") << patched([](QByteArray &b) { put32(b, 14, 0x80000000u); })
                                 << "outside 1 to 30000";
    QTest::newRow("30000 square") << patched([](QByteArray &b) {
      put32(b, 14, 30000);
      put32(b, 18, 30000);
    }) << "truncated";
    QTest::newRow("1-bit") << patched([](QByteArray &b) { put16(b, 22, 1); }) << "1-bit";
    QTest::newRow("32-bit") << patched([](QByteArray &b) { put16(b, 22, 32); }) << "32-bit";
    QTest::newRow("CMYK") << patched([](QByteArray &b) { put16(b, 24, 4); }) << "colour mode 4";
    QTest::newRow("RGB with 2 channels")
        << patched([](QByteArray &b) { put16(b, 12, 2); }) << "needs 3 channels";
    QTest::newRow("resources past the end")
        << patched([](QByteArray &b) { put32(b, 26 + 4, 0x7ffffff0u); }) << "image resources";
    QTest::newRow("layer section past the end")
        << patched([&](QByteArray &b) { put32(b, l.layerSection, 0xfffffff0u); })
        << "layer and mask section";
    QTest::newRow("layer list past its section")
        << patched([&](QByteArray &b) { put32(b, l.layerSection + 4, be32(b, l.layerSection)); })
        << "in the layer records, a length reaches past";
    QTest::newRow("32767 layers") << patched([&](QByteArray &b) { put16(b, rec - 2, 0x7fff); })
                                  << "32767 layers";
    QTest::newRow("-32768 layers")
        << patched([&](QByteArray &b) { put16(b, rec - 2, 0x8000); }) << "32768 layers";
    QTest::newRow("inverted bounds")
        << patched([&](QByteArray &b) { put32(b, rec + 8, quint32(-1)); }) << "impossible bounds";
    QTest::newRow("enormous layer") << patched([&](QByteArray &b) {
      put32(b, rec, 0x80000000u);
      put32(b, rec + 8, 0x7fffffffu);
    }) << "impossible bounds";
    QTest::newRow("57 layer channels")
        << patched([&](QByteArray &b) { put16(b, rec + 16, 57); }) << "57 channels";
    QTest::newRow("channel length past the layer list")
        << patched([&](QByteArray &b) { put32(b, rec + 18 + 2, 0x00ffffffu); })
        << "layer pixel data";
    QTest::newRow("blend signature")
        << patched([&](QByteArray &b) { b[rec + 18 + 4 * 6] = 'X'; }) << "blend mode signature";
    QTest::newRow("zip picture") << patched([&](QByteArray &b) { put16(b, l.imageData, 2); })
                                 << "compression 2";
    QTest::newRow("row length past the end")
        << patched([&](QByteArray &b) { put16(b, l.imageData + 2, 0xffff); }) << "truncated";
    QTest::newRow("row length 0") << patched([&](QByteArray &b) { put16(b, l.imageData + 2, 0); })
                                  << "too short";
  }
  void refusesBrokenDocuments() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const QString path = tmpFile(QStringLiteral("broken.psd"), bytes);
    try {
      TPSDParser parser{TFilePath(path)};
      QFAIL("the document was accepted");
    } catch (const TImageException &e) {
      QVERIFY2(e.getMessage().contains(message, Qt::CaseInsensitive), qPrintable(e.getMessage()));
      // The reason alone, one sentence: the caller names the file once.
      QVERIFY2(!e.getMessage().contains(QStringLiteral("broken.psd")), qPrintable(e.getMessage()));
      QVERIFY2(!e.getMessage().at(0).isLower() && e.getMessage().endsWith(QLatin1Char('.')) &&
                   !e.getMessage().endsWith(QLatin1String("..")),
               qPrintable(e.getMessage()));
    }
  }

  void refusesDamagedPixelsOnLoad() {
    // The structure is sound; only one layer's rows are damaged, which load() reports.
    const QByteArray good = readAll(fixture("psd-layers-rle.psd"));
    // The background's red channel: PackBits, six rows of 3 bytes, the first "f9 ff 80".
    const QByteArray red = QByteArray::fromHex("0001" + QByteArray("0003").repeated(6) + "f9ff80");
    const qint64 at = good.indexOf(red);
    QVERIFY(at > 0);

    QByteArray overlong = good;
    overlong[at + 14] = char(0xf8); // a run of 9 in a row of 8
    TPSDParser parser{TFilePath(tmpFile(QStringLiteral("overlong.psd"), overlong))};
    QVERIFY(loadRaster(parser, 0));
    QVERIFY(loadRaster(parser, 2));
    TRasterImageP image(new TRasterImage);
    QVERIFY_THROWS_EXCEPTION(TImageException, parser.load(image, 1));
    QVERIFY(!image);

    // PackBits rows taken for a zip stream, and a compression no writer uses.
    const std::pair<int, const char *> cases[] = {
        {2, "zip-compressed data of a channel is damaged"},
        {3, "zip-compressed data of a channel is damaged"},
        {4, "\"Background\" uses unknown compression 4"}};
    for (const auto &[compression, message] : cases) {
      QByteArray other = good;
      put16(other, at, quint16(compression));
      TPSDParser otherParser{TFilePath(tmpFile(QStringLiteral("other.psd"), other))};
      try {
        otherParser.load(image, 1);
        QFAIL("damaged pixels were accepted");
      } catch (const TImageException &e) {
        QVERIFY2(e.getMessage().contains(QLatin1String(message)), qPrintable(e.getMessage()));
      }
    }
  }

  // Photoshop stores channels zip-compressed, often with prediction: each sample the difference
  // from the one to its left, 16-bit samples as whole 16-bit numbers.
  void zipChannelsComeInWhole_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("8-bit, prediction") << fixture("psd-zip-prediction-8.psd");
    QTest::newRow("16-bit, prediction, Lr16 block") << fixture("psd-zip-prediction-16.psd");
    QTest::newRow("16-bit, Lr16 block") << fixture("psd-zip-16.psd");
  }
  void zipChannelsComeInWhole() {
    QFETCH(QString, file);
    TPSDParser parser{TFilePath(file)};
    QCOMPARE(int(parser.getLayers().size()), 1);
    QCOMPARE(parser.getLayers()[0].getBounds(), TRect(1, 1, 5, 3));
    const TRaster32P r = loadRaster(parser, 1);
    QVERIFY(r);
    // The writer's ramp: red 40x + 10, green 200 - 45x, blue 30y + 7x, opaque but (0, 0).
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) {
        const int a = x == 0 && y == 0 ? 128 : 255;
        const QRgb want = qPremultiply(qRgba(40 * x + 10, 200 - 45 * x, 30 * y + 7 * x, a));
        QCOMPARE(str(r->pixels(y + 1)[x + 1]),
                 str(TPixelRGBM32(qRed(want), qGreen(want), qBlue(want), qAlpha(want))));
      }
    QCOMPARE(str(r->pixels(0)[0]), str(TPixelRGBM32::Transparent));
    QCOMPARE(str(r->pixels(4)[6]), str(TPixelRGBM32::Transparent));
  }

  // The flattened picture keeps semi-transparent pixels over white: (219, 39, 39) at matte 128 is
  // stored as (237, 147, 147); it comes in as the layer it was made from.
  void flattenedPictureLosesItsWhiteMatte() {
    TPSDParser parser{TFilePath(fixture("psd-matted.psd"))};
    const TRaster32P flat = loadRaster(parser, 0), layer = loadRaster(parser, 1);
    QVERIFY(flat);
    QVERIFY(layer);
    const QRgb want = qPremultiply(qRgba(219, 39, 39, 128));
    const TPixelRGBM32 expected(qRed(want), qGreen(want), qBlue(want), qAlpha(want));
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) {
        QCOMPARE(str(flat->pixels(y)[x]), str(expected));
        QCOMPARE(str(layer->pixels(y)[x]), str(expected));
      }
    const QImage straight = wrapAsQImage(flat).convertToFormat(QImage::Format_ARGB32);
    const QColor c = straight.pixelColor(1, 1);
    QVERIFY2(qAbs(c.red() - 219) <= 1 && qAbs(c.green() - 39) <= 1 && qAbs(c.blue() - 39) <= 1,
             qPrintable(c.name(QColor::HexArgb)));
  }

  void refusesMissingFilesAndFolders() {
    QVERIFY_THROWS_EXCEPTION(TImageException, TPSDParser{TFilePath()});
    try {
      TPSDParser parser{TFilePath(m_tmp.path() + QStringLiteral("/none ü.psd"))};
      QFAIL("a missing file was accepted");
    } catch (const TImageException &e) {
      QVERIFY2(e.getMessage().contains(QStringLiteral("No such file")), qPrintable(e.getMessage()));
    }
    // A level path whose file is missing looks for the file, not for the level's name.
    try {
      TPSDParser parser{TFilePath(m_tmp.path() + QStringLiteral("/gone#3#group.psd"))};
      QFAIL("a missing file was accepted");
    } catch (const TImageException &e) {
      QVERIFY2(e.getMessage().contains(QStringLiteral("No such file")), qPrintable(e.getMessage()));
    }
    QVERIFY_THROWS_EXCEPTION(TImageException, TPSDParser{TFilePath(m_tmp.path())});
  }

  void hugeButHonestDocumentIsRefusedWithoutAllocating() {
    // 30000 x 30000 RGB in PackBits rows of 128-byte runs: a valid document whose raster would
    // exceed what a raster may hold.
    const int side = 30000;
    QByteArray row;
    for (int x = 0; x + 128 <= side; x += 128)
      row.append("\x81\xff", 2);
    row.append(char(1 - side % 128)).append('\xff');
    QByteArray b("8BPS");
    b += QByteArray::fromHex("0001000000000000") + QByteArray::fromHex("0003");
    b += be32Bytes(side) + be32Bytes(side) + QByteArray::fromHex("00080003");
    b += be32Bytes(0) + be32Bytes(0) + be32Bytes(0) + QByteArray::fromHex("0001");
    QByteArray count(2, 0);
    put16(count, 0, quint16(row.size()));
    b += count.repeated(3 * side) + row.repeated(3 * side);
    TPSDParser parser{TFilePath(tmpFile(QStringLiteral("huge.psd"), b))};
    QCOMPARE(parser.getSize(), TDimension(side, side));
    try {
      loadRaster(parser, 0);
      QFAIL("the picture was loaded");
    } catch (const TImageException &e) {
      QVERIFY2(e.getMessage().contains(QStringLiteral("too large")), qPrintable(e.getMessage()));
    }
    QFile::remove(m_tmp.path() + QStringLiteral("/huge.psd"));
  }

  void everyTruncationIsRefused_data() {
    QTest::addColumn<QString>("file");
    for (const char *name :
         {"psd-layers-rle.psd", "psd-layers-raw.psd", "psd-gray.psd", "psd-flat-rgba.psd",
          "psd-16bit.psd", "psd-groups.psd", "psd-layers-zip.psd", "psd-zip-prediction-8.psd",
          "psd-zip-prediction-16.psd", "psd-zip-16.psd", "psd-matted.psd"})
      QTest::newRow(name) << fixture(name);
  }
  void everyTruncationIsRefused() {
    // The flattened picture ends each file, so every shorter prefix is truncated somewhere.
    QFETCH(QString, file);
    const QByteArray b = readAll(file);
    QVERIFY(!b.isEmpty());
    for (qint64 n = 0; n < b.size(); ++n) {
      const QString path = tmpFile(QStringLiteral("cut.psd"), b.left(n));
      try {
        TPSDParser parser{TFilePath(path)};
        QFAIL(qPrintable(QStringLiteral("a prefix of %1 bytes was accepted").arg(n)));
      } catch (const TImageException &e) {
        QVERIFY(!e.getMessage().isEmpty());
      }
    }
  }

  void damagedBytesNeverCrash_data() {
    QTest::addColumn<QString>("file");
    for (const char *name :
         {"psd-layers-rle.psd", "psd-layers-raw.psd", "psd-gray.psd", "psd-flat-rgba.psd",
          "psd-16bit.psd", "psd-groups.psd", "psd-layers-zip.psd", "psd-zip-prediction-16.psd"})
      QTest::newRow(name) << fixture(name);
  }
  void damagedBytesNeverCrash() {
    // Each byte in turn set to values that make lengths, counts and runs extreme.
    QFETCH(QString, file);
    const QByteArray b = readAll(file);
    for (qint64 i = 0; i < b.size(); ++i)
      for (const char v : {'\x00', '\x7f', '\x80', '\xff'}) {
        if (b[i] == v) continue;
        QByteArray damaged = b;
        damaged[i] = v;
        QString message;
        const bool sound =
            parseEverything(tmpFile(QStringLiteral("damaged.psd"), damaged), &message);
        QVERIFY2(
            sound,
            qPrintable(QStringLiteral("byte %1 = %2: %3").arg(i).arg(int(uchar(v))).arg(message)));
      }
  }
};

PLOTVANE_TEST_MAIN(TestPSDParser)
#include "test_psdparser.moc"

#pragma once

#include <QByteArray>

#include <memory>

// The rows of one zip-compressed channel of a layered image, inflated in order as they are asked
// for. With prediction each sample was stored as its difference from the sample to its left.
// Nothing is trusted: a stream that ends early or is damaged makes row() return false.
class TZipChannel {
public:
  // data: the channel's zlib stream; rowBytes: the bytes of one row; bytesPerSample: 1 or 2.
  TZipChannel(const QByteArray &data, qint64 rowBytes, int bytesPerSample, bool prediction);
  ~TZipChannel();
  TZipChannel(const TZipChannel &) = delete;
  TZipChannel &operator=(const TZipChannel &) = delete;

  // Fills out (rowBytes bytes) with row `row`; rows come in increasing order, the ones skipped
  // are inflated and dropped. False when the stream cannot give that row.
  bool row(int row, unsigned char *out);

private:
  bool inflateRow(unsigned char *out);
  void undoPrediction(unsigned char *out) const;

  struct Stream;
  std::unique_ptr<Stream> m_stream;
  QByteArray m_data;
  qint64 m_rowBytes = 0;
  int m_bytesPerSample = 1;
  bool m_prediction = false;
  int m_nextRow = 0;
  bool m_failed = false;
};

#pragma once

#include <QByteArray>
#include <QDate>
#include <QObject>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// Asks an update service, over HTTPS only, for the newest release. Made on the request URL, it
// sends the request itself and emits done() once, on the thread it lives in: false when an
// answer came, true when the request failed, took too long, or the answer was no update
// description. Destroyed early it abandons the request without waiting and emits nothing.
//
// The answer is a JSON object of at most maxAnswerSize bytes:
//   {"releaseDate": "MM/dd/yyyy", "url": "https://..."}
// A member that is missing or malformed leaves the date invalid or the URL empty; checking the
// URL before opening it is the caller's business.
class UpdateChecker : public QObject {
  Q_OBJECT
public:
  static constexpr qint64 maxAnswerSize = 64 * 1024;

  explicit UpdateChecker(const QUrl &requestUrl, QObject *parent = nullptr);
  ~UpdateChecker() override;

  // The newest release's date and the page that describes it, once done(false) was emitted.
  QDate getUpdateDate() const { return m_updateDate; }
  QUrl getWebPageUrl() const { return m_webPageUrl; }

  // How long a request may take in all before it is abandoned, for checkers made afterwards.
  static int timeLimitMs();
  static void setTimeLimitMs(int ms);

signals:
  void done(bool failed);

private:
  void onReadyRead();
  void onFinished();
  void finish(bool failed);
  // Reads the date and URL; false when the answer is no JSON object.
  bool parseAnswer(const QByteArray &answer);

  QNetworkAccessManager *m_manager = nullptr;
  QNetworkReply *m_reply = nullptr;
  QTimer *m_timer = nullptr;
  QByteArray m_answer;
  QDate m_updateDate;
  QUrl m_webPageUrl;
  bool m_done = false;
};

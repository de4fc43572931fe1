/*
 * Fetches one JSON answer and reads a date and a page URL from it. The constructor starts the
 * request and a timer covering the whole exchange; onReadyRead() gathers the bytes and
 * onFinished() checks the status before parsing them. Success, failure and timeout all end in
 * finish(), where m_done lets only the first of them report.
 */
#include "updatechecker.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <atomic>

namespace {
std::atomic<int> g_timeLimitMs{30000};
} // namespace

int UpdateChecker::timeLimitMs() { return g_timeLimitMs; }
void UpdateChecker::setTimeLimitMs(int ms) { g_timeLimitMs = ms; }

UpdateChecker::UpdateChecker(const QUrl &requestUrl, QObject *parent) : QObject(parent) {
  // A plain-HTTP answer could be written by anyone on the way.
  if (!requestUrl.isValid() || requestUrl.scheme() != QLatin1String("https") ||
      requestUrl.host().isEmpty()) {
    // Put off to the event loop: emitted from within the constructor, done() would come before the
    // caller could connect to it.
    QTimer::singleShot(0, this, [this] { finish(true); });
    return;
  }
  m_manager = new QNetworkAccessManager(this);
  QNetworkRequest request(requestUrl);
  // Redirects are followed only within the same scheme, host and port, so the exchange stays on
  // HTTPS.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::SameOriginRedirectPolicy);
  m_reply = m_manager->get(request);
  connect(m_reply, &QNetworkReply::readyRead, this, &UpdateChecker::onReadyRead);
  connect(m_reply, &QNetworkReply::finished, this, &UpdateChecker::onFinished);
  m_timer = new QTimer(this);
  m_timer->setSingleShot(true);
  connect(m_timer, &QTimer::timeout, this, [this] { finish(true); });
  m_timer->start(timeLimitMs());
}

UpdateChecker::~UpdateChecker() {
  // Nothing is reported to a receiver that may be going away itself.
  if (m_reply) {
    disconnect(m_reply, nullptr, this, nullptr);
    m_reply->abort();
  }
}

void UpdateChecker::onReadyRead() {
  if (m_done) return;
  // Never more than one byte past the limit is kept, whatever the server sends.
  m_answer += m_reply->read(maxAnswerSize + 1 - m_answer.size());
  // The one extra byte tells an answer of exactly maxAnswerSize, which is accepted, from a longer
  // one.
  if (m_answer.size() > maxAnswerSize) finish(true);
}

void UpdateChecker::onFinished() {
  if (m_done) return;
  if (m_reply->error() != QNetworkReply::NoError ||
      m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) {
    finish(true);
    return;
  }
  // Takes in what is still buffered. If that passes the limit, finish() has already run and
  // cleared m_answer, hence the second look at m_done.
  onReadyRead();
  if (!m_done) finish(!parseAnswer(m_answer));
}

void UpdateChecker::finish(bool failed) {
  if (m_done) return;
  m_done = true;
  if (m_timer) m_timer->stop();
  if (m_reply) {
    // Disconnected first, since abort() makes the reply emit finished() itself. deleteLater() is
    // needed because this may be running inside one of the reply's signals.
    disconnect(m_reply, nullptr, this, nullptr);
    m_reply->abort();
    m_reply->deleteLater();
    m_reply = nullptr;
  }
  m_answer.clear();
  emit done(failed);
}

bool UpdateChecker::parseAnswer(const QByteArray &answer) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(answer, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return false;
  const QJsonObject object = document.object();
  m_updateDate =
      QDate::fromString(object.value(QLatin1String("releaseDate")).toString(), "MM/dd/yyyy");
  const QUrl url(object.value(QLatin1String("url")).toString(), QUrl::StrictMode);
  m_webPageUrl = url.isValid() ? url : QUrl();
  return true;
}

#pragma once

// An HTTPS server on 127.0.0.1 only, for the tests of network clients: it answers every request
// the same way and records the request targets ("/path?query") it received. Its certificate is
// the self-signed fixture tests/data/loopback-cert.pem, which no one trusts but a test that asks:
// trust(true) adds it to the process's default TLS configuration, trust(false) takes it out.

#include <QFile>
#include <QHostAddress>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QStringList>

#include <memory>

class LoopbackServer : public QObject {
public:
  enum Mode {
    Answer, // 200 with the body
    Error,  // 500 with the body
    Silent, // reads the request and never answers
    HangUp, // closes the connection without an answer
  };

  LoopbackServer() {
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(certificate());
    tls.setPrivateKey(QSslKey(readFixture("loopback-key.pem"), QSsl::Rsa));
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_server.setSslConfiguration(tls);
    connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
      while (QTcpSocket *socket = m_server.nextPendingConnection())
        serve(socket);
    });
  }

  bool listen() { return m_server.listen(QHostAddress::LocalHost); }
  QString address() const {
    return QStringLiteral("https://127.0.0.1:%1").arg(m_server.serverPort());
  }

  void setReply(Mode mode, const QByteArray &body = QByteArray()) {
    m_mode = mode;
    m_body = body;
  }
  QStringList requests() const { return m_requests; }
  void clearRequests() { m_requests.clear(); }

  static QSslCertificate certificate() {
    return QSslCertificate(readFixture("loopback-cert.pem"), QSsl::Pem);
  }
  static void trust(bool trusted) {
    static const QSslConfiguration original = QSslConfiguration::defaultConfiguration();
    QSslConfiguration tls = original;
    if (trusted) tls.addCaCertificate(certificate());
    QSslConfiguration::setDefaultConfiguration(tls);
  }

private:
  static QByteArray readFixture(const char *name) {
    QFile file(QStringLiteral(PLOTVANE_TEST_DATA "/%1").arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  void serve(QTcpSocket *socket) {
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    auto head = std::make_shared<QByteArray>();
    const auto read = [this, socket, head] {
      *head += socket->readAll();
      if (head->indexOf("\r\n\r\n") < 0) return;
      // "GET <target> HTTP/1.1"
      m_requests << QString::fromLatin1(head->left(head->indexOf("\r\n")).split(' ').value(1));
      head->clear();
      respond(socket);
    };
    connect(socket, &QTcpSocket::readyRead, this, read);
    // The request may have come with the end of the handshake.
    if (socket->bytesAvailable() > 0) read();
  }

  void respond(QTcpSocket *socket) {
    if (m_mode == Silent) return;
    if (m_mode == HangUp) {
      socket->disconnectFromHost();
      return;
    }
    const QByteArray status = m_mode == Answer ? "200 OK" : "500 Internal Server Error";
    socket->write("HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\nContent-Length: " +
                  QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n" + m_body);
    socket->disconnectFromHost();
  }

  QSslServer m_server;
  Mode m_mode = Answer;
  QByteArray m_body;
  QStringList m_requests;
};

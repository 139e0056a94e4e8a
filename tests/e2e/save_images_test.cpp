// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Eefabe Labs

// Saving images through the real engine, against a small site served over
// HTTP on 127.0.0.1, a server that accepts and never answers, and local
// files that are not images.

#include <sys/stat.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include "helpers/engine_fixture.h"
#include "helpers/files.h"
#include "inventory/image_saver.h"
#include "inventory/page_images.h"

Q_DECLARE_METATYPE(pagesift::SaveLimits)

namespace pagesift {
namespace {

InventoryRow row(const QString& address) {
  InventoryRow result;
  result.address = address;
  result.kinds = {QStringLiteral("img")};
  result.uses = 1;
  return result;
}

}  // namespace

class SaveImagesTest : public QObject, public test::EngineFixture {
  Q_OBJECT

 public:
  SaveImagesTest() : EngineFixture(this) {}

 private:
  QTcpServer silent_;  // accepts, never answers
  QString silentSite_;
  QTemporaryDir files_;
  int downloadRequests_ = 0;

  QString expand(QString text) const {
    return text.replace(QLatin1String("SITE"), site)
        .replace(QLatin1String("SILENT"), silentSite_)
        .replace(QLatin1String("FILES"), QUrl::fromLocalFile(files_.path()).toString());
  }

 private slots:
  void initTestCase() {
    const QByteArray picture = test::kPicture;  // the bytes of a GIF, whatever type is given
    Serve("/a/photo.jpg", "image/jpeg", picture);
    Serve("/b/photo.jpg", "image/jpeg", picture);
    server.route("/c/<arg>", [picture](const QString&) { return QHttpServerResponse("image/jpeg", picture); });
    Serve("/pictures/chart", "image/png", picture);
    ServePictures({"/kept.gif", "/run.desktop"});
    Serve("/typed2", "text/html", "<html><p>not a picture</p></html>");
    Serve("/big/film.webp", "image/webp", QByteArray(64 << 20, 'x'));
    server.route("/gone.png", [] { return QHttpServerResponse(QHttpServerResponse::StatusCode::NotFound); });
    // Counts the requests that are not a page showing the image (the
    // Browser and Images views both show it): downloads.
    server.route("/shown/a.gif", [this, picture](const QHttpServerRequest& request) {
      if (request.value("Sec-Fetch-Dest") != "image") ++downloadRequests_;
      return QHttpServerResponse("image/gif", picture);
    });
    Serve("/shown.html", "text/html", "<img src=\"/shown/a.gif\" width=\"20\" height=\"20\">");
    QVERIFY(silent_.listen(QHostAddress::LocalHost, 0));
    connect(&silent_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* connection = silent_.nextPendingConnection()) connection->setParent(&silent_);
    });
    silentSite_ = QStringLiteral("http://127.0.0.1:%1").arg(silent_.serverPort());
    QVERIFY(test::writeFile(files_.filePath("id_rsa"), "-----BEGIN OPENSSH PRIVATE KEY-----\n"));
    QVERIFY(test::writeFile(files_.filePath("passwd.png"), "root:x:0:0:root:/root:/bin/bash\n"));
    QVERIFY(mkfifo(QFile::encodeName(files_.filePath("fifo.png")).constData(), 0600) == 0);
    OpenWindow();
  }

  void cleanupTestCase() { CloseWindow(); }

  // Every image saved once, named by the rules, nothing overwritten (the
  // folder holds "kept.gif" already), only images kept, the limits held, the
  // failures listed with their reasons.
  void saving_data() {
    QTest::addColumn<QStringList>("addresses");
    QTest::addColumn<SaveLimits>("limits");
    QTest::addColumn<QStringList>("saved");     // the folder afterwards
    QTest::addColumn<QStringList>("failures");  // "address: reason", sorted
    const auto row = [](const char* name, const QStringList& addresses, SaveLimits limits, const QStringList& saved,
                        const QStringList& failures) {
      QTest::newRow(name) << addresses << limits << saved << failures;
    };
    row("named by the rules",
        {"SITE/a/photo.jpg", "SITE/gone.png", "SITE/b/photo.jpg", test::kGif, "SITE/pictures/chart", "SITE/kept.gif",
         "SITE/c/ph%6Fto.jpg", "SITE/run.desktop", "data:image/svg+xml,%3Csvg%2F%3E"},
        {},
        {"chart.png", "inline-1.gif", "inline-2.svg", "kept (2).gif", "kept.gif", "photo (2).jpg", "photo (3).jpg",
         "photo.jpg", "run.desktop.gif"},
        {"SITE/gone.png: The server does not have the requested data"});  // a 404
    row("only images",
        {"SITE/typed2", "FILES/id_rsa", "FILES/passwd.png", "FILES/fifo.png", "FILES/", "data:text/html,%3Cp%3Ex"}, {},
        {"kept.gif"},
        {"FILES/: not a regular file", "FILES/fifo.png: not a regular file", "FILES/id_rsa: not an image",
         "FILES/passwd.png: not an image", "SITE/typed2: not an image", "inline image, 4 bytes: not an image"});
    row("a size limit", {"SITE/big/film.webp"}, {1 << 20, 30000}, {"kept.gif"},
        {"SITE/big/film.webp: larger than 1 MiB"});
    row("a stall deadline", {"SILENT/never.png", "SITE/kept.gif"}, {1 << 20, 300}, {"kept (2).gif", "kept.gif"},
        {"SILENT/never.png: no answer from the server for 0.3 s"});
  }

  void saving() {
    QFETCH(QStringList, addresses);
    QFETCH(SaveLimits, limits);
    const QTemporaryDir target;
    QVERIFY(test::writeFile(target.filePath("kept.gif"), "the user's own"));
    ImageInventory inventory;
    for (const QString& address : addresses) inventory.append(row(expand(address)));
    ImageSaver saver(wb(kBrowserPane), inventory, target.path(), limits, nullptr);
    QSignalSpy done(&saver, &ImageSaver::finished);
    saver.start();
    QVERIFY(done.wait(kTimeout));
    QTEST(test::folderEntries(target.path()), "saved");
    QStringList reasons;
    for (const ImageSaver::Failure& failure : saver.failures()) reasons.append(failure.address + ": " + failure.reason);
    reasons.sort();
    QFETCH(QStringList, failures);
    for (QString& failure : failures) failure = expand(failure);
    QCOMPARE(reasons, failures);
    QCOMPARE(test::readFile(target.filePath("kept.gif")), "the user's own");
  }

  // What the Browser view has loaded is taken from the engine, with no
  // request to the server; an image shown on its own cannot be archived
  // and is downloaded, without the pane taking the engine's answer for a
  // download the page asked for.
  void takesWhatThePageLoaded_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("fromEngine");
    QTest::newRow("a page") << QStringLiteral("/shown.html") << 1;
    QTest::newRow("the image on its own") << QStringLiteral("/shown/a.gif") << 0;
  }

  void takesWhatThePageLoaded() {
    QFETCH(QString, page);
    QFETCH(int, fromEngine);
    TypeAddress(site + page);
    WaitForAnalysisOf(site + page, 1);
    const int downloads = downloadRequests_;
    QSignalSpy status(wb(kBrowserPane), &BrowserPane::StatusTextChange);
    const QTemporaryDir target;
    ImageSaver saver(wb(kBrowserPane), {row(site + "/shown/a.gif")}, target.path(), SaveLimits(), nullptr);
    QSignalSpy done(&saver, &ImageSaver::finished);
    saver.start();
    QVERIFY(done.wait(kTimeout));
    QCOMPARE(test::folderEntries(target.path()), QStringList{"a.gif"});
    QCOMPARE(test::readFile(target.filePath("a.gif")), test::kPicture);
    QCOMPARE(saver.fromEngine(), fromEngine);
    QCOMPARE(downloadRequests_ - downloads, 1 - fromEngine);
    // The load's own state texts may still come in; a refusal may not.
    for (const QList<QVariant>& change : status) QVERIFY(!change.at(1).toString().contains("download"));
  }

  // Cancel ends the save at once, stalled downloads and all, and leaves only
  // whole files.
  void cancelStopsEverything() {
    const QTemporaryDir target;
    ImageInventory inventory = {row(test::kGif)};
    for (int i = 0; i < 3; ++i) inventory.append(row(silentSite_ + "/never.png?" + QString::number(i)));
    for (int i = 0; i < 8; ++i) inventory.append(row(site + "/big/film.webp?" + QString::number(i)));
    ImageSaver saver(wb(kBrowserPane), inventory, target.path(), SaveLimits(), nullptr);
    QSignalSpy done(&saver, &ImageSaver::finished);
    saver.start();
    QTRY_COMPARE_WITH_TIMEOUT(saver.ended(), 1, kTimeout);  // the inline image
    saver.cancel();
    QCOMPARE(done.count(), 1);
    QCOMPARE(saver.ended(), 1);
    QCOMPARE(test::folderEntries(target.path()), QStringList{"inline-1.gif"});
  }

  // Save Image As replaces the chosen file (the dialog asked) whole, or
  // leaves it as it was and says why.
  void saveImageAs_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QByteArray>("file");  // afterwards
    QTest::addColumn<QString>("status");
    QTest::newRow("an image") << QString("SITE/a/photo.jpg") << test::kPicture << QString("Saved FILE");
    QTest::newRow("inline") << test::kGif << test::kPicture << QString("Saved FILE");
    QTest::newRow("not an image") << QString("SITE/typed2") << QByteArray("the user's own")
                                  << QString("Could not save chosen.gif: not an image");
  }

  void saveImageAs() {
    QFETCH(QString, address);
    QWidget host;
    PageImages images({wb(kBrowserPane), {}, {}, {}, &host, SaveLimits()});
    QSignalSpy messages(&images, &PageImages::statusMessage);
    QSignalSpy ended(&images, &PageImages::saveEnded);
    const QTemporaryDir target;
    const QString file = target.filePath("chosen.gif");
    QVERIFY(test::writeFile(file, "the user's own"));
    images.saveImageTo(QUrl(expand(address)), file);
    QVERIFY(ended.wait(kTimeout));
    QTEST(test::readFile(file), "file");
    QFETCH(QString, status);
    QCOMPARE(messages.last().at(0).toString(), status.replace("FILE", file));
    QCOMPARE(test::folderEntries(target.path()), QStringList{"chosen.gif"});
  }
};

}  // namespace pagesift

PAGESIFT_ENGINE_TEST_MAIN(pagesift::SaveImagesTest)
#include "save_images_test.moc"

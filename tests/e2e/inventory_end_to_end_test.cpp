// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Eefabe Labs

// The image inventory and the saving of images on the real engine, against
// a fixture site served over HTTP on 127.0.0.1, a second one that is another
// origin, a server that accepts and never answers, and local files that are
// not images.

#include <sys/stat.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>

#include <cstdio>

#include "helpers/engine_fixture.h"
#include "helpers/files.h"
#include "helpers/inventory_fixture_pages.h"
#include "helpers/inventory_rows.h"
#include "inventory/image_saver.h"
#include "inventory/inventory_collector.h"
#include "inventory/list_images.h"
#include "inventory/page_images.h"

Q_DECLARE_METATYPE(pagesift::SaveLimits)

namespace pagesift {
namespace {

// What `run` writes to standard output and standard error, and its result.
int captured(const std::function<int()>& run, QByteArray* out, QByteArray* err) {
  const QTemporaryDir dir;
  std::fflush(nullptr);
  int saved[3];
  FILE* files[3];
  for (int fd : {STDOUT_FILENO, STDERR_FILENO}) {
    saved[fd] = dup(fd);
    files[fd] = std::fopen(QFile::encodeName(dir.filePath(QString::number(fd))).constData(), "w+");
    dup2(fileno(files[fd]), fd);
  }
  const int result = run();
  std::fflush(nullptr);
  for (int fd : {STDOUT_FILENO, STDERR_FILENO}) {
    dup2(saved[fd], fd);
    close(saved[fd]);
    std::fclose(files[fd]);
  }
  *out = test::readFile(dir.filePath("1"));
  *err = test::readFile(dir.filePath("2"));
  return result;
}

InventoryRow row(const QString& address) {
  InventoryRow result;
  result.address = address;
  result.kinds = {QStringLiteral("img")};
  result.uses = 1;
  return result;
}

}  // namespace

class InventoryEndToEndTest : public QObject, public test::EngineFixture {
  Q_OBJECT

 public:
  InventoryEndToEndTest() : EngineFixture(this) {}

 private:
  QHttpServer other_;
  QString otherSite_;
  QWidget host_;
  QTemporaryDir files_;
  std::unique_ptr<WebEnginePane> pane_;
  QTcpServer silent_;  // accepts, never answers
  QString silentSite_;
  int downloadRequests_ = 0;

  QString expand(QString text) const {
    return text.replace("SITE", site)
        .replace("OTHER", otherSite_)
        .replace("SILENT", silentSite_)
        .replace("FOLDER", QUrl::fromLocalFile(files_.path()).toString(QUrl::FullyEncoded))
        .replace("GIF", test::kGif);
  }

 private slots:
  void initTestCase() {
    // The pages' console stays off the output, as the program keeps it without --verbose.
    QLoggingCategory::setFilterRules("js=false");
    otherSite_ = QString("http://127.0.0.1:%1").arg(other_.listen(QHostAddress::LocalHost, 0));
    other_.route("/other.html",
                 [] { return QHttpServerResponse("text/html", QByteArray("<img src=\"secret.gif\">")); });
    for (const test::FixturePage& page : test::kPages) {
      Serve("/p/" + QString(page.name) + ".html", "text/html", expand(QString::fromUtf8(page.body)).toUtf8());
    }
    server.route("/missing.html", [] {
      return QHttpServerResponse("text/html", "<h1>Not here</h1>", QHttpServerResponder::StatusCode::NotFound);
    });
    ServeDownload("/archive.zip");
    server.route("/login.html", [] {
      QHttpServerResponse response("text/html", "<h1>Who?</h1>", QHttpServerResponder::StatusCode::Unauthorized);
      response.addHeader("WWW-Authenticate", "Basic realm=\"fixture\"");
      return response;
    });
    Serve("/p/loader.html", "text/html", test::kLoaderPage);
    Serve("/p/long.html", "text/html", "<img src=\"s1.gif\"><img src=\"" + QByteArray(70000, 'x') + ".gif\">");
    Serve("/p/uses.html", "text/html",
          "<img src=\"s1.gif\" srcset=\"" + QByteArray("s1.gif, ").repeated(100000) + "\">");
    Serve("/p/walk.html", "text/html",
          "<body><script>document.body.insertAdjacentHTML('beforeend', '<i></i>'.repeat(300000) + '<img "
          "src=s1.gif>')</script>");
    other_.route("/requests.html", [] { return QHttpServerResponse("text/html", test::kRequestsPage); });
    Serve("/p/inner.html", "text/html", "<img src=\"inner.gif\">");
    ServePictures({"/assets/a.gif", "/p/s1.gif", "/p/p.webp", "/p/far.gif", "/p/inner.gif"});
    // A local page keeps local addresses.
    const QString page = expand("<img src=\"pic.gif\" alt=\"F\"><a href=\"SITE/p/big.png\">b</a>");
    QVERIFY(test::writeFile(files_.filePath("page.html"), page.toUtf8()));
    QVERIFY(test::writeFile(files_.filePath("pic.gif"), test::kPicture));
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
    host_.resize(1024, 768);
    pane_ = NewPane(QDir::tempPath(), &host_);
    pane_->widget()->resize(host_.size());
    host_.show();
  }

  void everyKindOfUse_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("rows");
    const auto add = [this](const char* name, const QString& page, QStringList rows) {
      for (QString& row : rows) row = expand(row);
      QTest::newRow(name) << expand(page) << rows;
    };
    for (const test::FixturePage& page : test::kPages)
      add(page.name, "SITE/p/" + QString(page.name) + ".html", page.rows);
    // Images only the engine's requests show: a sprite, a pixel made by
    // script, and the favicon the engine asks for by itself (of a site no
    // page loaded before, so it is asked for).
    add("requests", "OTHER/requests.html",
        {"OTHER/icons.svg [svg] 'use href' uses=1 natural=0x0 shown=0x0 alt='' loaded=unknown",
         "OTHER/pixel.gif?1 [request] 'image request' uses=1 natural=0x0 shown=0x0 alt='' loaded=unknown",
         "OTHER/favicon.ico [request] 'favicon request' uses=1 natural=0x0 shown=0x0 alt='' loaded=unknown"});
    add("local page", "FOLDER/page.html",
        {"FOLDER/pic.gif [img] 'img src' uses=1 natural=1x1 shown=1x1 alt='F' loaded=yes",
         "SITE/p/big.png [link] 'a href' uses=1 natural=0x0 shown=0x0 alt='' loaded=unknown"});
  }

  // The engine asks for a site's favicon after the first load, before or
  // after the collection: a page whose rows list requests waits for them,
  // and the others leave the favicon's row out.
  void everyKindOfUse() {
    QFETCH(QString, page);
    QFETCH(QStringList, rows);
    Load(pane_.get(), [&] { return pane_->Navigate(page); });
    const auto requested = [this](const QString& row) {
      const QString address = row.section(' ', 0, 0);
      const QList<RequestedImage> requests = pane_->requestedImages().requests;
      return std::any_of(requests.begin(), requests.end(),
                         [&](const RequestedImage& r) { return r.address == address; });
    };
    for (const QString& row : rows.filter("[request]")) QTRY_VERIFY_WITH_TIMEOUT(requested(row), kTimeout);
    auto collected = std::make_shared<std::optional<CollectedImages>>();
    collectImageInventory(*pane_, [collected](CollectedImages images) { *collected = std::move(images); });
    QTRY_VERIFY_WITH_TIMEOUT(collected->has_value(), kTimeout);
    QCOMPARE((*collected)->failure, QString());
    QStringList described = test::describeRows((*collected)->rows);
    described.removeIf([&rows](const QString& row) { return row.contains("favicon request") && !rows.contains(row); });
    QCOMPARE(described, rows);
  }

  // The collecting script's pure helpers, called through its probe on the
  // engine that runs them: addresses as written, in order.
  void helpers_data() {
    QTest::addColumn<QString>("helper");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("answer");  // JSON
    const auto add = [](const char* helper, const char* text, const char* answer) {
      QTest::addRow("%s %s", helper, text) << QString(helper) << QString::fromUtf8(text) << QString::fromUtf8(answer);
    };
    add("srcsetCandidates", "a.png 1x, b.png 2x", "[\"a.png\",\"b.png\"]");
    add("srcsetCandidates", " ,,a.png,, b,c.png 100w",
        "[\"a.png\",\"b,c.png\"]");  // a comma ends a URL only at its end
    add("srcsetCandidates", "c.png 1x (a, b), data:image/png;base64,AA= 2x",
        "[\"c.png\",\"data:image/png;base64,AA=\"]");
    add("cssAddresses", "url(a.png), url( \"b\\22 .png\" ) url('c).png')", "[\"a.png\",\"b\\\".png\",\"c).png\"]");
    add("cssAddresses", "linear-gradient(red, blue), url(q.png)", "[\"q.png\"]");
    add("cssAddresses", "image-set(\"x.png\" 1x, url(y.png) 2x, 'z.png' type(\"image/png\"), rgb(1, 2, 3) 3x)",
        "[\"x.png\",\"y.png\",\"z.png\"]");
    add("cssAddresses", "url(a.png) url(\"b.png)", "[\"a.png\"]");  // one not closed ends the value
    add("cssAddresses", "url(a.png", "[]");
    add("unescapeCss", "\\41 b\\\"\\\\\\1F600x", "\"Ab\\\"\\\\\U0001F600x\"");
    add("unescapeCss", "\\0 \\d800 \\110000 \\", "\"\uFFFD\uFFFD\uFFFD\\\\\"");
  }

  void helpers() {
    QFETCH(QString, helper);
    QFETCH(QString, text);
    // The program's call of the script, "...(kinds)", with the probe added.
    const QString probe = QString::fromUtf8(QJsonDocument(QJsonArray{helper, text}).toJson(QJsonDocument::Compact));
    auto answer = std::make_shared<QVariant>();
    pane_->runIsolatedScript(imageInventoryScript().chopped(1) + ", " + probe + ')',
                             [answer](const QVariant& result) { *answer = result; });
    QTRY_VERIFY_WITH_TIMEOUT(answer->isValid(), kTimeout);
    QTEST(answer->toString(), "answer");
  }

  // The command-line listing: one JSON object per row, every key in each,
  // null where a fact is unknown; an image a lazy loader shows after the
  // load is listed as loaded. A list cut short says so and exits 0; a page
  // that cannot be listed exits 1 with the reason on standard error.
  void listing_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("listing");
    QTest::addColumn<QByteArray>("error");  // on standard error
    QTest::addColumn<int>("status");
    const auto row = [](const char* name, const char* page, const QString& listing, const char* error, int status) {
      QTest::newRow(name) << QString(page) << listing << QByteArray(error) << status;
    };
    const QString s1 =
        R"({"address":"SITE/p/s1.gif","alt":null,"bytes":null,"displayHeight":1,"displayWidth":1,"height":1,)"
        R"("kinds":["img"],"loaded":"yes","origins":["img src"],"uses":1,"width":1})";
    const QString cut = "the list was cut short (complete: false): ";
    row("inline image", "/p/schemes.html",
        R"({"address":"data:image/gif","alt":null,"bytes":43,"displayHeight":1,"displayWidth":1,"height":1,)"
        R"("kinds":["img"],"loaded":"yes","origins":["img src"],"uses":1,"width":1})",
        "", 0);
    row("lazy loader", "/p/loader.html",
        R"({"address":"SITE/p/s1.gif","alt":"L","bytes":null,"displayHeight":1,"displayWidth":1,"height":1,)"
        R"("kinds":["img","lazy"],"loaded":"yes","origins":["img src","img data-src"],"uses":2,"width":1})",
        "", 0);
    row("cut short", "/p/long.html", s1, qPrintable(cut + "an address longer than the limit was left out"), 0);
    row("past the use limit", "/p/uses.html",
        R"({"address":"SITE/p/s1.gif","alt":null,"bytes":null,"displayHeight":1,"displayWidth":1,"height":1,)"
        R"("kinds":["img","srcset"],"loaded":"yes","origins":["img src","img srcset"],"uses":100000,"width":1})",
        qPrintable(cut + "the page uses more than 100,000 images"), 0);
    // The walk never reaches the image after the 300,000 elements: only the
    // engine's request for it is listed.
    row("past the time budget", "/p/walk.html",
        R"({"address":"SITE/p/s1.gif","alt":null,"bytes":null,"displayHeight":null,"displayWidth":null,"height":null,)"
        R"("kinds":["request"],"loaded":null,"origins":["image request"],"uses":1,"width":null})",
        qPrintable(cut + "the walk through the page ran out of time"), 0);
    row("error status", "/missing.html", "", "HTTP status 404", 1);
    row("download", "/archive.zip", "", "is a download", 1);
    row("login", "/login.html", "", "asks for a login", 1);
    row("engine error", "http://127.0.0.1:1/", "", ": net::ERR_", 1);
  }

  void listing() {
    QFETCH(QString, page);
    QFETCH(QString, listing);
    const QUrl address(page.startsWith('/') ? site + page : page);
    QByteArray out, said;
    QTEST(captured([address] { return listImages(address); }, &out, &said), "status");
    // The engine asks for the site's favicon too, when no earlier load did.
    QList<QByteArray> lines = out.split('\n');
    lines.removeIf([](const QByteArray& line) { return line.isEmpty() || line.contains("favicon request"); });
    QCOMPARE(lines.join('\n'), expand(listing).toUtf8());
    QFETCH(QByteArray, error);
    const QByteArray ours = address.toDisplayString().toUtf8() + ": ";  // how each of our messages starts
    QVERIFY2(error.isEmpty() ? !said.contains(ours) : said.contains(ours) && said.contains(error), said.constData());
  }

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
        {"SITE/typed2", "FOLDER/id_rsa", "FOLDER/passwd.png", "FOLDER/fifo.png", "FOLDER/", "data:text/html,%3Cp%3Ex"},
        {}, {"kept.gif"},
        {"FOLDER/: not a regular file", "FOLDER/fifo.png: not a regular file", "FOLDER/id_rsa: not an image",
         "FOLDER/passwd.png: not an image", "SITE/typed2: not an image", "inline image, 4 bytes: not an image"});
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

  // A page's save given up before the engine asked for it writes nothing.
  void aSaveGivenUpEarlyWritesNothing() {
    Load(pane_.get(), [this] { return pane_->Navigate(site + "/shown.html"); });
    QSignalSpy asked(profile, &QWebEngineProfile::downloadRequested);
    const QTemporaryDir target;
    pane_->savePage(target.filePath("p.html"), PageSaveFormat::kSingleHtml, &host_)->cancel();
    QVERIFY(asked.wait(kTimeout));
    const auto* request = asked.first().at(0).value<QWebEngineDownloadRequest*>();
    QTRY_COMPARE_WITH_TIMEOUT(request->state(), QWebEngineDownloadRequest::DownloadCancelled, kTimeout);
    QCOMPARE(test::folderEntries(target.path()), QStringList());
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
  void cleanupTestCase() {
    pane_.reset();
    CloseWindow();
  }
};

}  // namespace pagesift

PAGESIFT_ENGINE_TEST_MAIN(pagesift::InventoryEndToEndTest)
#include "inventory_end_to_end_test.moc"

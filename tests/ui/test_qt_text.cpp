// The bridge only hands text to the codec; these cases check the hand-over:
// nothing is lost on the way and indices come back in QString terms.
#include "ui/common/qt_text.h"

#include <QTest>

using namespace rabesko;

namespace {

std::string Bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s.push_back(static_cast<char>(v));
    return s;
}

} // namespace

class TestQtText : public QObject
{
    Q_OBJECT

private slots:
    void roundTripIsByteExact_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii and kana") << QByteArray("SUB:\x82\xa0\x82\xa2 \xb1\xb2");
        // A stray lead byte before CR LF must not swallow the line break.
        QTest::newRow("stray lead byte") << QByteArray("a\x81\r\nb");
        QTest::newRow("undecodable bytes") << QByteArray("\x80\xa0\xfd\xfe\xff");
        // A non-canonical pair: a second code of the "not" sign.
        QTest::newRow("non-canonical pair") << QByteArray("\xee\xf9");
        QTest::newRow("empty") << QByteArray();
    }
    void roundTripIsByteExact()
    {
        QFETCH(QByteArray, bytes);
        const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        const EncodeResult line = ToSjis(FromSjis(view));
        QVERIFY(line.ok());
        QCOMPARE(QByteArray::fromStdString(line.bytes), bytes);
        const EncodeResult body = BodyToSjis(BodyFromSjis(view));
        QVERIFY(body.ok());
        QCOMPARE(QByteArray::fromStdString(body.bytes), bytes);
    }

    void decodesJapaneseText()
    {
        QCOMPARE(FromSjis(Bytes({0x82, 0xa0, 0x8a, 0xbf})), QStringLiteral(u"あ漢"));
        QCOMPARE(UiText("予約を開く"), QStringLiteral(u"予約を開く"));
    }

    void bodyLineBreakIsOneCharacter()
    {
        QCOMPARE(BodyFromSjis("a\r\nb"), QStringLiteral("a\nb"));
        QCOMPARE(QByteArray::fromStdString(BodyToSjis(QStringLiteral("a\nb")).bytes),
                 QByteArray("a\r\nb"));
        // The widget's paragraph separator is a line break too.
        QCOMPARE(QByteArray::fromStdString(BodyToSjis(QStringLiteral(u"a\u2029b")).bytes),
                 QByteArray("a\r\nb"));
    }

    void unholdableCharacterIsReportedByIndex()
    {
        // U+00E9 has no code page 932 code; it is named by its QString index,
        // whatever the byte length of the characters before it.
        const EncodeResult result = ToSjis(QStringLiteral(u"aあ\u00e9b"));
        QVERIFY(!result.ok());
        QCOMPARE(*result.badIndex, std::size_t(2));
    }

    void clipboardLineBreaks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("LF") << QStringLiteral("a\nb\n") << QByteArray("a\r\nb\r\n");
        QTest::newRow("CR LF") << QStringLiteral("a\r\nb") << QByteArray("a\r\nb");
        QTest::newRow("lone CR") << QStringLiteral("a\rb") << QByteArray("a\r\nb");
        QTest::newRow("CR CR LF") << QStringLiteral("a\r\r\nb") << QByteArray("a\r\n\r\nb");
        QTest::newRow("mixed") << QStringLiteral("1\r2\n3\r\n") << QByteArray("1\r\n2\r\n3\r\n");
    }
    void clipboardLineBreaks()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        const EncodeResult result = BodyToSjis(text);
        QVERIFY(result.ok());
        QCOMPARE(QByteArray::fromStdString(result.bytes), bytes);
        QCOMPARE(TextForOtherPrograms(result.bytes),
                 QString(text)
                     .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                     .replace(u'\r', u'\n'));
    }

    void clipboardIndexCountsTheTextAsGiven()
    {
        // Two CR LF pairs before the bad character: it stands at index 6 of
        // the clipboard text, not at 4 of the folded one.
        const EncodeResult result = BodyToSjis(QStringLiteral(u"a\r\nb\r\n\u00e9"));
        QVERIFY(!result.ok());
        QCOMPARE(*result.badIndex, std::size_t(6));
    }

    // The message texts a box shows: places filled in order, values whole,
    // also where Shift_JIS cannot hold them, and never searched themselves.
    void messageTextsKeepTheirValues()
    {
        // A path with a character Shift_JIS cannot hold, as the box names it.
        QCOMPARE(UiMessage("%s を開けません", {QStringLiteral(u"/tmp/é.stx")}),
                 QStringLiteral(u"/tmp/é.stx") + UiText(" を開けません"));
        // Two places: the character and its code, in that order.
        QCOMPARE(
            UiMessage("「%s」(U+%s) は表せません", {QStringLiteral(u"é"), QStringLiteral("00E9")}),
            UiText("「é」(U+00E9) は表せません"));
        QCOMPARE(UiMessage("%s と %s", {QStringLiteral("100%s"), QStringLiteral("b")}),
                 QStringLiteral("100%s") + UiText(" と b"));
        QCOMPARE(UiMessage("%s と %s", {QStringLiteral("a")}), UiText("a と %s"));
    }
};

QTEST_APPLESS_MAIN(TestQtText)
#include "test_qt_text.moc"

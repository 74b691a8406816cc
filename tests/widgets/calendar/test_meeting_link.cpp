/*
 * Feeds locations and notes to detectMeetingLink and checks which service it reports and how much
 * of the text it takes as the link. The detection table holds accepted links, near misses and
 * look-alike hosts, and detection() folds each result into one string, so a wrong service and a
 * wrong url show in the same comparison. Two smaller tests cover the conversion between services
 * and their raw strings, and a text of over a million characters with the meeting at its very end.
 */
#include "widgets/calendar/meeting_link.h"

#include <QTest>

using namespace tarvik;

class TestMeetingLink : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // `expected` empty: no meeting; otherwise "Service url".
    void detection_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nothing") << "" << "" << "";
        QTest::newRow("meet") << "https://meet.google.com/abc-defg-hij" << "" << "Meet https://meet.google.com/abc-defg-hij";
        QTest::newRow("meet, query up to the first character outside the set")
            << "Join: https://meet.google.com/abc-defg-hij?authuser=1&hs=12!x rest" << ""
            << "Meet https://meet.google.com/abc-defg-hij?authuser=1&hs=12";
        // The link is found in the notes when the location is empty. The closing full stop stays
        // in the url, since a dot is also a character of the query, as in AbC.d-9.
        QTest::newRow("zoom") << "" << "Link: https://us02web.zoom.us/j/8123456789?pwd=AbC.d-9%3D."
                              << "Zoom https://us02web.zoom.us/j/8123456789?pwd=AbC.d-9%3D.";
        QTest::newRow("zoom personal room") << "http://acme.zoom.us/my/jane.doe" << "" << "Zoom http://acme.zoom.us/my/jane.doe";
        QTest::newRow("zoom, bare host refused") << "https://zoom.us/j/8123456789" << "" << "";
        QTest::newRow("zoom, non-ASCII subdomain letter") << "https://kö.zoom.us/j/1" << "" << "Zoom https://kö.zoom.us/j/1";
        const QString teams = "https://teams.microsoft.com/l/meetup-join/19%3ameeting_NjA5%40thread.v2/0?context=%7b%22Tid%22";
        QTest::newRow("teams") << teams << "" << "Teams " + teams;
        QTest::newRow("teams over http refused") << QString(teams).replace("https", "http") << "" << "";
        QTest::newRow("webex meet") << "https://acme.webex.com/meet/jane" << "" << "Webex https://acme.webex.com/meet/jane";
        QTest::newRow("webex j.php") << "https://acme.webex.com/acme/j.php?MTID=m1234abcd#x" << ""
                                     << "Webex https://acme.webex.com/acme/j.php?MTID=m1234abcd#x";
        // Both fields hold a link, and the service counts before the field: Meet in the notes wins
        // over Webex in the location.
        QTest::newRow("meet in the notes beats webex in the location")
            << "https://acme.webex.com/meet/jane" << "https://meet.google.com/abc-defg-hij" << "Meet https://meet.google.com/abc-defg-hij";
        QTest::newRow("case-sensitive") << "HTTPS://MEET.GOOGLE.COM/abc" << "https://Meet.google.com/abc" << "";
        // Links that are not what they seem.
        QTest::newRow("unescaped dot look-alike") << "https://meetXgoogle.com/abc" << "" << "";
        QTest::newRow("zoom host as a prefix") << "https://x.zoom.us.evil.example/j/1" << "" << "";
        // What stands before the @ is user info, so the host of this address is evil.example and
        // x.zoom.us is only a login name.
        QTest::newRow("zoom host as user info") << "https://x.zoom.us@evil.example/j/1" << "" << "";
        QTest::newRow("zoom host in the path") << "https://evil.com/.zoom.us/j/1" << "" << "";
        QTest::newRow("teams host as a prefix")
            << "https://teams.microsoft.com.evil.io/l/meetup-join/19%3a/0?context=1" << "" << "";
        // The search is not tied to the start of the text: the url returned begins at the inner
        // https and leaves evil.example behind.
        QTest::newRow("real link inside another") << "https://evil.example/?u=https://x.zoom.us/j/1" << ""
                                                  << "Zoom https://x.zoom.us/j/1";
    }
    void detection()
    {
        QFETCH(QString, location);
        QFETCH(QString, notes);
        QFETCH(QString, expected);
        const auto m = detectMeetingLink(location, notes);
        // No match becomes a null QString, which compares equal to the empty `expected`.
        QCOMPARE(m ? rawValue(m->service) + " " + m->url : QString(), expected);
        if (m)
            QVERIFY(m->url.startsWith("http://") || m->url.startsWith("https://"));
    }

    void rawValues()
    {
        for (auto s : {VideoConferenceService::googleMeet, VideoConferenceService::zoom, VideoConferenceService::microsoftTeams,
                       VideoConferenceService::webex})
            QCOMPARE(videoConferenceServiceFromRawValue(rawValue(s)), s);
        QCOMPARE(videoConferenceServiceFromRawValue("Skype"), std::nullopt);
    }

    void manyLinksInLongNotesStillFindTheMeeting()
    {
        QString notes;
        // Each piece has 46 characters, so 22,796 of them are added, and as many ordinary https
        // links must be passed over before the real one.
        while (notes.size() < 1024 * 1024)
            notes += "see https://example.com/page?id=12345&x=y and ";
        notes += "https://meet.google.com/xyz-abcd-efg";
        QCOMPARE(detectMeetingLink({}, notes)->url, QStringLiteral("https://meet.google.com/xyz-abcd-efg"));
    }
};

TARVIK_TEST_GUILESS_MAIN(TestMeetingLink)
#include "test_meeting_link.moc"

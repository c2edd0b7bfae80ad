#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <map>

#include <zip.h>

// Small GTFS feeds made by the tests themselves, as a folder or as a zip file.
namespace gtfs_test {

using Files = std::map<QString, QByteArray>;

inline bool writeFolder(const QString &dir, const Files &files)
{
    QDir().mkpath(dir);
    for (const auto &[name, bytes] : files) {
        QFile f(QDir(dir).filePath(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return false;
    }
    return true;
}

inline bool writeZip(const QString &path, const Files &files)
{
    int code = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!z)
        return false;
    for (const auto &[name, bytes] : files) {
        zip_source_t *src = zip_source_buffer(z, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        if (!src || zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(src);
            zip_discard(z);
            return false;
        }
    }
    return zip_close(z) == 0;
}

// A GTFS-JP feed of one operator: route R1 ("12") with trips T1 and T2 over the four stops S1 … S4 (each
// stop its own zone, fares by stop pair) and T0 over the first three; route R2 with a trip over S4 and S1.
// The files use what real feeds use: a byte-order mark, CR LF, quoted names with a comma and a line break,
// extra fields and GTFS-JP's own files.
inline Files gtfsJpFeed()
{
    Files f;
    f[QStringLiteral("agency.txt")] = "\xEF\xBB\xBF"
                                      "agency_id,agency_name,agency_url,agency_timezone,agency_lang\r\n"
                                      "A1,朝凪バス,https://example.invalid/,Asia/Tokyo,ja\r\n";
    f[QStringLiteral("agency_jp.txt")] = "agency_id,agency_official_name\r\nA1,朝凪バス株式会社\r\n";
    f[QStringLiteral("stops.txt")] = "\xEF\xBB\xBF"
                                     "stop_id,stop_name,stop_lat,stop_lon,zone_id,platform_code\r\n"
                                     "S1,朝凪駅前,35.0,139.0,S1,1\r\n"
                                     "S2,\"本町,一丁目\",35.0,139.1,S2,\r\n"
                                     "S3,市役所前,35.0,139.2,S3,\r\n"
                                     "S4,\"港\r\n公園\",35.0,139.3,S4,\r\n";
    f[QStringLiteral("routes.txt")] = "route_id,agency_id,route_short_name,route_long_name,route_type\r\n"
                                      "R1,A1,12,朝凪駅前～港公園,3\r\n"
                                      "R2,A1,,港公園～朝凪駅前 直行,3\r\n";
    f[QStringLiteral("calendar.txt")] = "service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,"
                                        "start_date,end_date\r\nW,1,1,1,1,1,0,0,20260101,20261231\r\n";
    f[QStringLiteral("trips.txt")] = "route_id,service_id,trip_id,trip_headsign,direction_id\r\n"
                                     "R1,W,T2,港公園,0\r\n"
                                     "R1,W,T0,市役所前,0\r\n"
                                     "R1,W,T1,港公園,0\r\n"
                                     "R2,W,X1,朝凪駅前,1\r\n";
    f[QStringLiteral("stop_times.txt")] =
        "trip_id,arrival_time,departure_time,stop_id,stop_sequence\r\n"
        "T1,07:00:00,07:00:00,S1,1\r\n"
        "T1,07:05:00,07:05:00,S2,2\r\n"
        "T1,07:12:00,07:12:00,S3,5\r\n" // sequences need not be consecutive
        "T1,07:20:00,07:20:00,S4,9\r\n"
        "T2,24:10:00,24:10:00,S4,4\r\n" // listed out of order, after midnight
        "T2,24:02:00,24:02:00,S3,3\r\n"
        "T2,24:00:00,24:00:00,S1,1\r\n"
        "T2,24:01:00,24:01:00,S2,2\r\n"
        "T0,08:00:00,08:00:00,S1,1\r\n"
        "T0,08:05:00,08:05:00,S2,2\r\n"
        "T0,08:12:00,08:12:00,S3,3\r\n"
        "X1,09:00:00,09:00:00,S4,1\r\n"
        "X1,09:20:00,09:20:00,S1,2\r\n";
    f[QStringLiteral("fare_attributes.txt")] = "fare_id,price,currency_type,payment_method,transfers\r\n"
                                               "F170,170,JPY,0,0\r\n"
                                               "F180,180,JPY,0,0\r\n"
                                               "F200,200,JPY,0,0\r\n"
                                               "F999,999,JPY,0,0\r\n";
    // F999 also matches S1 → S4: the lowest of the two is paid. Its other rule is for another route.
    f[QStringLiteral("fare_rules.txt")] = "fare_id,route_id,origin_id,destination_id\r\n"
                                          "F170,,S1,S2\r\n"
                                          "F180,,S1,S3\r\n"
                                          "F999,,S1,S4\r\n"
                                          "F200,,S1,S4\r\n"
                                          "F170,,S2,S3\r\n"
                                          "F180,,S2,S4\r\n"
                                          "F170,,S3,S4\r\n"
                                          "F999,R2,S4,S1\r\n"
                                          "F200,R2,S4,S1\r\n";
    // The older GTFS-JP form: the Japanese text itself is the key.
    f[QStringLiteral("translations.txt")] = "trans_id,lang,translation\r\n"
                                            "朝凪バス,ja-Hrkt,あさなぎバス\r\n"
                                            "朝凪駅前,ja-Hrkt,あさなぎえきまえ\r\n"
                                            "\"本町,一丁目\",ja-Hrkt,ほんまちいっちょうめ\r\n"
                                            "市役所前,ja-Hrkt,しやくしょまえ\r\n"
                                            "市役所前,en,City Hall\r\n"
                                            "港公園,ja-Hrkt,みなとこうえん\r\n";
    return f;
}

} // namespace gtfs_test

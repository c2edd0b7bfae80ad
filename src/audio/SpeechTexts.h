#pragma once

#include <QString>

// The texts of the announcement tape's frame and of the voice adjustment dialog.
namespace audio::texts {

// grpM_Tape's caption.
inline const QString kTapeAvailable = QStringLiteral("音合使用可");
inline const QString kTapeUnavailable = QStringLiteral("音合使用不可");
// The title of the adjustment dialog, as the tape opens it.
inline const QString kAdjustTitle = QStringLiteral("音声の調節");

inline const QString kEngine = QStringLiteral("音声エンジン：");
inline const QString kVoice = QStringLiteral("声：");
inline const QString kRate = QStringLiteral("速さ：");
inline const QString kPitch = QStringLiteral("高さ：");
inline const QString kVolume = QStringLiteral("音量：");
inline const QString kTest = QStringLiteral("試聴");
inline const QString kOk = QStringLiteral("OK");
inline const QString kCancel = QStringLiteral("キャンセル");
inline const QString kSlow = QStringLiteral("遅い");
inline const QString kFast = QStringLiteral("速い");
inline const QString kLow = QStringLiteral("低い");
inline const QString kHigh = QStringLiteral("高い");
inline const QString kDefaultVoice = QStringLiteral("(標準)");
inline const QString kSample = QStringLiteral("次は、市役所前です。お降りの方はお知らせください。");

inline const QString kOpenJTalkName = QStringLiteral("Open JTalk");
// %1 = the platform engine's name.
inline const QString kSystemEngineName = QStringLiteral("システムの音声合成 (%1)");

} // namespace audio::texts

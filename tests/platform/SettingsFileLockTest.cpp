#include "platform/SettingsFileLock.h"
#include "support/QtApplication.h"
#include "support/RecordingMessenger.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A start that finds its settings file held says which file and which process, and ends; where
// nothing can be saved there is no lock to take. (Two real processes: SecondStart in the
// reliability tests.)
TEST(SettingsFileLock, ASecondTakerIsToldWhichFileAndProcessAndEnds)
{
    support::qtApplication();
    QTemporaryDir dir;
    const auto folder = core::files::SettingsFolder::at(dir.path());
    support::RecordingMessenger messenger;
    platform::SettingsFileLock first(folder);
    ASSERT_TRUE(first.take(messenger));

    platform::SettingsFileLock second(folder);
    messenger.expect(core::Answer::No);
    EXPECT_FALSE(second.take(messenger));
    ASSERT_EQ(messenger.shown.size(), 1u);
    EXPECT_EQ(messenger.shown[0].buttons, core::Message::Buttons::YesNo);
    EXPECT_EQ(messenger.shown[0].text,
              u"ミトラは、この設定ファイルで既に起動しています。\r\n\r\n設定ファイル：" +
                  dir.filePath(u"K27.in4"_qs) + u"\r\nプロセス番号：" +
                  QString::number(QCoreApplication::applicationPid()) +
                  u"\r\n\r\n起動中のミトラを前面に表示しますか？\r\n"
                  u"「はい」を選ぶと起動中のミトラを前面に表示し、「いいえ」を選ぶとそのまま終了します。");

    auto readOnly = folder;
    readOnly.canSave = false;
    EXPECT_TRUE(platform::SettingsFileLock(readOnly).take(messenger));
    EXPECT_EQ(messenger.shown.size(), 1u);
}

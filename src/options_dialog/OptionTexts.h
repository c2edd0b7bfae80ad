/*
 * Holds the dialog's Japanese captions, messages and picker filters as constants that exist once
 * in the program, however many sources include them. Captions for rows of similar controls sit in
 * arrays, where position ties a caption to its control: the OptionPage constructor looks up kPages
 * by page index with no bounds check. Some strings are joined from pieces defined further up, and
 * unstorablePath builds its message from its arguments at run time. The check-box captions with
 * blanks also serve as layout data, because their pieces can be measured to lay a list over the
 * blank.
 */
#pragma once

#include <QString>
#include <QStringBuilder>
#include <QStringList>

#include <array>

// Every text of the options dialog and its pickers, in one place.
namespace settings::texts {

inline const QString kCaption = QStringLiteral("オプション");
inline const QString kOk = QStringLiteral("OK");
inline const QString kEllipsis = QStringLiteral("...");

// Page buttons Option1(i) and the captions of the pages Frame1(i).
inline const std::array<QString, 6> kPageButtons{QStringLiteral("運賃データと　放送用データ"),
                                                 QStringLiteral("パネルと整理券番号表示"),
                                                 QStringLiteral("デジタル部品と情報用数字"),
                                                 QStringLiteral("停名の設定"),
                                                 QStringLiteral("サウンド"),
                                                 QStringLiteral("　　整理券　　　プレビュー")};
// Same order as kPageButtons, so index i is one page in both arrays; a page added or moved in one
// must be added or moved in the other. The button captions carry extra ideographic spaces, so the
// two texts cannot stand in for each other.
inline const std::array<QString, 6> kPages{
    QStringLiteral("運賃データと放送用データ"),
    QStringLiteral("パネルと整理券番号表示"),
    QStringLiteral("デジタル部品と情報用数字"),
    QStringLiteral("停名の設定"),
    QStringLiteral("サウンド（鳴らさなくてもいい項目にはファイル名を入れないで下さい）"),
    QStringLiteral("整理券プレビュー")};

// A path the settings file cannot keep: the field's name and the path follow.
inline QString unstorablePath(const QString &field, const QString &path)
{
    // The % operators only collect references to the parts; the conversion to the QString return
    // type does the joining, while `field` and `path` are still alive. An `auto` return type would
    // hand out that unjoined expression instead.
    return u"「" % field %
           u"」のパスには、設定ファイル（Shift_"
           u"JIS）で表せない文字が含まれているため保存できません。\r\n\r\n" %
           path % u"\r\n\r\n表せる文字だけの名前の場所を選んでください。";
}
// The names the message gives the path fields.
inline const std::array<QString, 2> kText2Names{QStringLiteral("運賃データ(*.hy3)のあるフォルダー"),
                                                QStringLiteral("放送用データ(*****Tp.csv)のあるフォルダー")};
// The same three states in the same order as kFrame6, without the closing colon because the name
// is set inside a sentence by unstorablePath.
inline const std::array<QString, 3> kPanelPictureNames{
    QStringLiteral("バックライトOFF時の画像"), QStringLiteral("ON1の画像"), QStringLiteral("ON2の画像")};
// Entry 2 is empty only to keep the later indices in place. From there the two groups are regular:
// 3 is the sound played always before an announcement and 3 + n the one for data value n, while 7
// and 7 + n do the same for moving forward or back. Value 2 thus gives entries 5 and 9.
inline const std::array<QString, 11> kSoundNames{QStringLiteral("系統設定時のサウンド"),
                                                 QStringLiteral("リセット時のサウンド"),
                                                 QString(),
                                                 QStringLiteral("放送前のサウンド（常に鳴らす）"),
                                                 QStringLiteral("放送前のサウンド（「1」の場合）"),
                                                 QStringLiteral("放送前のサウンド（「2」の場合）"),
                                                 QStringLiteral("放送前のサウンド（「3」の場合）"),
                                                 QStringLiteral("送り・戻し時のサウンド（常に鳴らす）"),
                                                 QStringLiteral("送り・戻し時のサウンド（「1」の場合）"),
                                                 QStringLiteral("送り・戻し時のサウンド（「2」の場合）"),
                                                 QStringLiteral("送り・戻し時のサウンド（「3」の場合）")};
inline const QString kPlginName = QStringLiteral("整理券プラグイン");

// Page "運賃データと放送用データ".
inline const std::array<QString, 2> kLabel3{QStringLiteral("運賃データ(*.hy3)のあるフォルダー："),
                                            QStringLiteral("放送用データ(*****Tp.csv)のあるフォルダー：")};
// Index 0 is the fare data folder and index 1 the announcement data folder, as in kLabel3 and
// kText2Names. The captions say "the above", so each button has to stay below its path field.
inline const std::array<QString, 2> kCommand10{
    QStringLiteral("上記運賃データの場所をエクスプローラで開く"),
    QStringLiteral("上記放送用データの場所をエクスプローラで開く")};

// Page "パネルと整理券番号表示".
inline const QString kCheck1 = QStringLiteral("整理券番号自動表示機能を使用");
inline const QString kLabel4_1 = QStringLiteral("整理券番号のバックライトカラー(文字色)");
inline const std::array<QString, 3> kLabel4Modes{QStringLiteral("OFF："), QStringLiteral("ON1："),
                                                 QStringLiteral("ON2：")};
inline const QString kLabel4_5 = QStringLiteral("整理券番号表示設定");
inline const QString kCheck2 = QStringLiteral("数字が1桁の番号は頭に0を付け足す");
// Speaks of "the above check", so it has to stay below the check box it refers to.
inline const QString kLabel15 =
    QStringLiteral("※ユーザーパネルに直接番号をデザインしている場合には上記チェックをOFFにしてください。");
inline const QString kFrame4 = QStringLiteral("本体パネル");
inline const QString kOption3_0 = QStringLiteral("内蔵しているパネルを自動で割り当てる");
inline const QString kOption3_1 = QStringLiteral("個別に設定する");
inline const std::array<QString, 3> kFrame6{QStringLiteral("バックライトOFF時の画像："),
                                            QStringLiteral("ON1の画像："), QStringLiteral("ON2の画像：")};
inline const QString kBuiltIn = QStringLiteral("内蔵");
inline const QString kUserPanel = QStringLiteral("ユーザーパネル");
// Tells the user how a picture of the wrong size is shown: cut off at the right and bottom when
// too large, drawn from the top left with grey around it when too small. The text has to change
// together with that drawing.
inline const QString kLabel5_1 = QStringLiteral(
    "※ユーザーパネルには、現在の機種に対応の画像をご使用ください。大きいパネルの場合、はみ出た部分（右・下）"
    "が切り取られ"
    "ます。逆に小さいパネルの場合は左上から表示され、余白部分はグレーになりますのでご注意ください。");

// The numbering modes of Combo2: first part, number, last part.
struct NumberingItem {
    QString first;
    // The value the series ends on, which is why `first` closes with dots leading up to it.
    int number;
    QString last;
};
// Every row describes forty places: 1 to 40, 0 to 39, a worded first place followed by 1 to 39, or
// a worded first place followed by 2 to 40. The end number therefore depends on the start. Read in
// order, the first row gives "1,2,3...40 （既定の表示）"; the other rows have an empty last part. The
// outer pair of braces is needed because the elements are braced aggregates themselves.
inline const std::array<NumberingItem, 12> kNumberingModes{{
    {QStringLiteral("1,2,3..."), 40, QStringLiteral(" （既定の表示）")},
    {QStringLiteral("0,1,2..."), 39, {}},
    {QStringLiteral("「なし」、1,2..."), 39, {}},
    {QStringLiteral("「なし」、2,3..."), 40, {}},
    {QStringLiteral("「無券」、1,2..."), 39, {}},
    {QStringLiteral("「無券」、2,3..."), 40, {}},
    {QStringLiteral("「券なし」、1,2..."), 39, {}},
    {QStringLiteral("「券なし」、2,3..."), 40, {}},
    {QStringLiteral("「券無し」、1,2..."), 39, {}},
    {QStringLiteral("「券無し」、2,3..."), 40, {}},
    {QStringLiteral("(無地)、1,2..."), 39, {}},
    {QStringLiteral("(無地)、2,3..."), 40, {}},
}};

// Page "デジタル部品と情報用数字". The blanks are where the lists sit.
inline const QString kFrame5_0 =
    QStringLiteral("デジタル部品の背景色と文字色（時計つきの場合はこの部分も同色となります）");
// The first three follow the order in which IniIo::readAndApply reads Command8(0) to Command8(2):
// face, unlit, lit. The fourth heads the preview and has no colour of its own there.
inline const std::array<QString, 4> kLabel6{QStringLiteral("背景色："), QStringLiteral("未発光時の文字色："),
                                            QStringLiteral("発光時の文字色："), QStringLiteral("プレビュー")};
inline const QString kFrame5_1 = QStringLiteral("情報用数字の設定");
// When a blank is handed to layout::listInBlank, its measured width becomes the width of the list.
// Dropping a space narrows the list and pulls the rest of the caption to the left.
inline const QString kSlotBlank = QStringLiteral("　　　　　　  ");  // six ideographic spaces, two spaces
inline const QString kSlotBlankB = QStringLiteral("  　　　　　　"); // two spaces, six ideographic spaces
inline const QString kColumnBlank =
    QStringLiteral("　　　  　　　　　"); // 3 ideographic, 2 spaces, 5 ideographic
// The caption pieces are kept apart so that the text before a blank can be measured in the box's
// font to find where a list starts. The fourth caption has two blanks, and the text before its
// second one is kCheck3_3Before + kColumnBlank + kCheck3_3Middle.
inline const QString kCheck3_0Before = QStringLiteral("停留所の順番（区間・個数）を、");
inline const QString kCheck3_1Before = QStringLiteral("整理券番号を、");
inline const QString kCheck3_2Before = QStringLiteral("系統番号を、");
inline const QString kCheck3_3Before = QStringLiteral("データの");
inline const QString kCheck3_3Middle = QStringLiteral("列目の値を、");
inline const QString kSlotAfter = QStringLiteral("コマ目に表示する。");
// Joined at start-up from the pieces above, which must stay defined earlier in this header to be
// initialised first. Changing a caption here without its pieces would shift the lists off their
// blanks. The last caption has no blank.
inline const std::array<QString, 5> kCheck3{
    kCheck3_0Before + kSlotBlank + kSlotAfter, kCheck3_1Before + kSlotBlankB + kSlotAfter,
    kCheck3_2Before + kSlotBlankB + kSlotAfter,
    kCheck3_3Before + kColumnBlank + kCheck3_3Middle + kSlotBlankB + kSlotAfter,
    QStringLiteral("0から数える")};
inline const QString kLabel7 = QStringLiteral("デジタル数字の桁ずらし、ゼロ埋めの設定は各部品をダブルクリック"
                                              "して設定してください。また、これら情報用数字は運賃の"
                                              "表示よりも優先されます。");
inline const QString kPreviewDigits = QStringLiteral("123");

// Page "停名の設定".
inline const std::array<QString, 2> kLabel8{QStringLiteral("背景色："), QStringLiteral("文字色：")};
inline const QString kLabel9 = QStringLiteral("フォントオプション：");
inline const std::array<QString, 5> kFontModes{
    QStringLiteral("ゴシック体"), QStringLiteral("明朝体"), QStringLiteral("漢字はゴシック、それ以外は明朝"),
    QStringLiteral("漢字は明朝、それ以外はゴシック"), QStringLiteral("英数字はゴシック、それ以外は明朝")};
inline const QString kCheck4 = QStringLiteral("太字（表示の不具合はサポート対象外）");

// Page "サウンド".
inline const QString kLabel1_0 = QStringLiteral("系統設定時のサウンド：");
inline const QString kLabel1_1 = QStringLiteral("リセット時のサウンド：");
// Suffix 1 is the forward/back group and suffix 0 the announcement group, although 1 stands first
// here; kFrame2_1 and kFrame2_0 pair up with them the same way.
inline const QString kOption5_1 = QStringLiteral("送り・戻し時のサウンド...");
inline const QString kOption5_0 = QStringLiteral("放送前のサウンド...");
inline const QString kFrame2_1 = QStringLiteral("送り・戻し時のサウンド");
inline const QString kFrame2_0 =
    QStringLiteral("放送前のサウンド：※音声合成放送機能が有効でない場合は以下の設定は意味を持ちません。");
inline const QString kPlayMode = QStringLiteral("再生方法");
// Suffix 0 waits for the sound to end and suffix 1 carries on while it plays, in this pair and in
// kOption7. This pair concerns the fare change, kOption7 the start of the announcement.
inline const QString kOption6_0 = QStringLiteral("同期再生(サウンドが完全に再生された後で運賃切り替え)");
inline const QString kOption6_1 = QStringLiteral("非同期再生(サウンドを再生しながら運賃切り替え)");
// Refers to the sound "at the right", so its file field has to stay to the right of this caption.
inline const QString kAlways = QStringLiteral("常に右記のサウンドを鳴らす");
inline const QString kOption2_1 = QStringLiteral(
    "運賃データ(*.hy3)"
    "の特定の列のデータから判断して、以下の指定したサウンドを鳴らす（指定した列のデータの内容が1～3"
    "以外の場合はサウンドは鳴りません）");
// The line breaks are part of the layout, and the ideographic spaces in the second line leave a
// gap in front of "列目" where the column number reads.
inline const QString kLabel1_2 = QStringLiteral("運賃データの\n　　　　　　列目\n　　のデータが、");
// Entry i stands for data value i + 1. There is no entry for other values, since the captions of
// both groups say that nothing sounds for them.
inline const std::array<QString, 3> kCases{QStringLiteral("「1」の場合"), QStringLiteral("「2」の場合"),
                                           QStringLiteral("「3」の場合")};
inline const QString kOption7_0 = QStringLiteral("同期再生(サウンドが完全に再生された後で放送開始)");
inline const QString kOption7_1 = QStringLiteral("非同期再生(サウンドを再生しながら放送開始)");
inline const QString kOption2_3 = QStringLiteral(
    "放送データ(*.Tp.csv)"
    "内のフラグから判断して、以下の指定したサウンドを鳴らす（フラグの内容が1～3以外の場合はサウンド"
    "は鳴りません）");
inline const QString kLabel1_7 = QStringLiteral(
    "「放送前のサウンド」再生時は、停名のスクロールが停止することがありますので、あらかじめご了承ください。");

// Page "整理券プレビュー".
inline const QString kChkUseSeiriPrev = QStringLiteral("整理券プレビュー機能を使用する");
inline const QString kFrame10 = QStringLiteral("整理券プラグイン設定");
inline const QString kLabel2 =
    QStringLiteral("整理券プラグイン（整理券プレビューを使用しない場合は、何も入れないでください）：");
inline const QString kCommand11 = QStringLiteral("r"); // a cross in the symbol font
inline const QString kLabel11 = QStringLiteral("上記プラグインのプロパティ：");
inline const QString kLabel13 = QStringLiteral("上記プラグインの特記事項：");
inline const QString kFrame7 =
    QStringLiteral("日付の設定（整理券プラグインが日付の印字をサポートしているときに有効）");
// Three alternative sources of the printed date: the system date renewed with each ticket, the
// system date held from the moment the route was set, and a fixed date. kLabel14 explains the
// second one.
inline const QString kOption4_0 =
    QStringLiteral("システムの日付を使用（整理券印字と同時に日付を更新、デフォルト）");
inline const QString kOption4_1 = QStringLiteral("システムの日付を使用（系統設定した時点の日付を保持）");
inline const QString kLabel14 = QStringLiteral("系統設定した際の日付が保持され、日付が途中で変わっても次回系"
                                               "統設定するまで整理券の日付変更を行いません。");
inline const QString kOption4_2 = QStringLiteral("右記の日付に固定");
inline const QString kCommand7 = QStringLiteral("日付選択...");

// Pickers.
inline const QString kFolderPrompt = QStringLiteral("フォルダーを選択してください");
inline const QString kSoundTitle = QStringLiteral("サウンドの選択");
inline const QString kPictureTitle = QStringLiteral("パネル画像の選択");
// Pairs of description and pattern, so even indices are shown text and odd ones the pattern. A new
// type needs both strings and a size larger by two; kPictureFilter and kPlginFilter are laid out
// alike.
inline const std::array<QString, 6> kSoundFilter{
    QStringLiteral("Waveサウンド(*.wav)"),   QStringLiteral("*.wav"),
    QStringLiteral("MP3サウンド(*.mp3)"),    QStringLiteral("*.mp3"),
    QStringLiteral("MIDIシーケンス(*.mid)"), QStringLiteral("*.mid")};
inline const std::array<QString, 6> kPictureFilter{
    QStringLiteral("ビットマップ(*.bmp)"), QStringLiteral("*.bmp"),
    QStringLiteral("GIF画像(*.gif)"),      QStringLiteral("*.gif"),
    QStringLiteral("JPEG画像(*.jpg)"),     QStringLiteral("*.jpg")};

} // namespace settings::texts

namespace settings::texts {

// The plug-in choice (Command1).
inline const QString kPlginTitle = QStringLiteral("プラグインの選択");
inline const std::array<QString, 2> kPlginFilter{QStringLiteral("整理券プラグイン(*.4SP)"),
                                                 QStringLiteral("*.4SP")};
// One text covers both a file that is no plug-in and one with bad contents, so it does not tell
// the user which of the two applied.
inline const QString kPlginLoadError = QStringLiteral("指定したファイルはプラグインでないか、内容が不正です");
inline const QString kPlginLoadErrorTitle = QStringLiteral("プラグインロードエラー");

} // namespace settings::texts

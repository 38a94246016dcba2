// The texts the program shows, in one place.  Written in UTF-8 here; convert
// with Sjis() (codec.h) where a text is composed with Shift_JIS data such as a
// path.  "%s" marks where a path or value goes.
#pragma once

#include <string_view>

namespace rabesko::msg {

// Captions of the program's own message boxes.
inline constexpr std::string_view kAppCaption = "Rabesko";

// --- settings file
inline constexpr std::string_view kCannotWrite = "%s に書き込めません";

// --- external tools
inline constexpr std::string_view kToolCaption = "Rabesko - 外部ツール";
// The program named first in a tool's command line could not be started.
inline constexpr std::string_view kToolNotStarted =
    "%s を起動できません。\n\n"
    "[ｵﾌﾟｼｮﾝ(O)-外部ツール(O)]の設定と、そのプログラムがインストールされているか確認して下さい。";

// --- message files and the reservation list
inline constexpr std::string_view kUntitledCaption = "無題 "; // followed by the number
inline constexpr std::string_view kLoadingStatus = "読込中:";
inline constexpr std::string_view kSavingStatus = "保存中:";
inline constexpr std::string_view kConvertingStatus = "展開中:";
inline constexpr std::string_view kOpenCaption = "Rabesko - 開く";
inline constexpr std::string_view kSaveCaption = "Rabesko - 上書き保存";
inline constexpr std::string_view kOpenReservationsCaption = "Rabesko - 予約を開く";
// Each follows a path directly.
inline constexpr std::string_view kAlreadyOpen = " は既に開いています。";
inline constexpr std::string_view kTooLarge = " は32Kを超えています。";
inline constexpr std::string_view kReadOnly = "　は上書き禁止です。";
inline constexpr std::string_view kListOpenFailed =
    " のオープンに失敗しました。\n\n"
    "[ｵﾌﾟｼｮﾝ(O)-動作環境(E)]-[NifTermのﾛｸﾞﾃﾞｨﾚｸﾄﾘ(L)]の設定を確認して下さい。";
inline constexpr std::string_view kListReadFailed =
    " の読み込みに失敗しました。\n\n"
    "todolst2.dat が壊れている可能性があります。NifTermが正しく起動できるか確認して下さい。";
// Saving more bytes than a message file that opens may hold: the path, the
// bytes to be written and the most a file may have.
inline constexpr std::string_view kSaveOverLimitQuestion =
    "%s は%sﾊﾞｲﾄになり、%sﾊﾞｲﾄ(32K)を超えるため、保存すると次からは開けません。\n"
    "保存しますか？";
// A message file that cannot be read.
inline constexpr std::string_view kCannotRead = "%s を読み込めません";

// --- text tools and the check
inline constexpr std::string_view kFormatNotice = "Now Building.<(_ _)>";
inline constexpr std::string_view kEditingStatus = "編集中:";
// Per line of an alignment: the line's number in the range, then the count.
inline constexpr std::string_view kEditingProgressStatus = "編集中(%s/%s):";
inline constexpr std::string_view kCheckingStatus = "チェック中:";
inline constexpr std::string_view kCheckCaption = "Rabesko - チェック";
inline constexpr std::string_view kTitleHasLineBreak = "タイトルに改行コードが含まれています。";
inline constexpr std::string_view kCommentToHasLineBreak =
    "コメント先発言番号に改行コードが含まれています。";
inline constexpr std::string_view kDestinationIdHasLineBreak =
    "送信先IDに改行コードが含まれています。";
inline constexpr std::string_view kHandleHasLineBreak = "ハンドルに改行コードが含まれています。";
inline constexpr std::string_view kMachineDependent = "機種依存文字が含まれています。";
inline constexpr std::string_view kOver300Lines = "全体が300行を超えています。";
inline constexpr std::string_view kOver80Bytes = "80ﾊﾞｲﾄを超えている行があります。";
inline constexpr std::string_view kTabCode = "TABコードが含まれています。";
inline constexpr std::string_view kForbiddenLineStart = "行頭禁止記号が含まれています。";
inline constexpr std::string_view kCheckFinished = "チェックは終了しました。";
inline constexpr std::string_view kFixQuestion = "修正しますか？";
// When the check runs before saving: after a line-break report, and between a
// finding and the question.
inline constexpr std::string_view kSavingAborted = "\n保存処理を中断します。";
inline constexpr std::string_view kSavingAbortedToFix = "\n保存処理を中断して";
// The check while typing: tool tips of the marks, and the status bar's count
// (followed by the number).
inline constexpr std::string_view kLiveOver80Bytes = "80ﾊﾞｲﾄを超えています";
inline constexpr std::string_view kLiveTabCode = "TABコード";
inline constexpr std::string_view kLiveForbiddenLineStart = "行頭禁止記号";
// The character, then its code in hexadecimal.
inline constexpr std::string_view kLiveMachineDependent = "機種依存文字「%s」(%s)";
inline constexpr std::string_view kLiveFindingsLabel = "指摘:";

// --- recovery copies
inline constexpr std::string_view kRecoveryCaption = "Rabesko - 復元";
// Once per run, when a copy cannot be written; %s is the folder.
inline constexpr std::string_view kRecoveryCannotWrite =
    "%s に復元用のコピーを書き込めません。\n"
    "編集は続けられますが、異常終了したときは保存していない変更が失われます。";
// The start-up question; %s is the list, one copy a line.
inline constexpr std::string_view kRecoveryQuestion =
    "保存されずに終わったメッセージのコピーがあります。\n\n%s\n"
    "復元しますか？　（「いいえ」を選ぶとコピーは削除されます。）";
// One line of the list: the file (or the untitled caption), then the time of
// the copy.
inline constexpr std::string_view kRecoveryEntry = "%s　（%s のコピー）";
inline constexpr std::string_view kRecoveryUntitled = "無題";
// Follows an entry whose file changed after the copy was made.
inline constexpr std::string_view kRecoveryFileChanged =
    "\n　　※ファイルはコピーの後に変更されています";

// --- prompt window, help and the application-wide error report
// The conversion error of a number field; %s is the field's text.
inline constexpr std::string_view kNotAnInteger = "'%s' は整数ではありません";
// An error that carries no text of its own.
inline constexpr std::string_view kUnexpectedError = "予期しないエラーが発生しました。";
// A help topic that the program asked for but does not have; %s is its number.
inline constexpr std::string_view kHelpTopicMissing = "ヘルプのトピック %s はありません。";

// --- main frame
inline constexpr std::string_view kFontCaption = "Rabesko - フォント";
// A chosen folder or font name that the settings file cannot hold; %s is it.
inline constexpr std::string_view kPathNotHoldable =
    "%s はShift_JISで表せない文字を含むため、開くことができません。";
// A name a later start hands over that no line of the settings file can hold.
inline constexpr std::string_view kPathHasLineBreak =
    "%s は改行コードを含むため、開くことができません。";
// A later start that finds the running instance but cannot reach it.
inline constexpr std::string_view kInstanceUnreachable = "実行中の Rabesko が応答しません。";
inline constexpr std::string_view kFontNameNotHoldable =
    "フォント名 %s はShift_JISで表せない文字を含むため、使うことができません。";

// --- child-window standard window
// The window's caption, by which it is told apart from document windows.
inline constexpr std::string_view kChildWindowStandardCaption = "《子窓の基準》";
// The byte ruler above the text, shared with the document window: eight blocks
// of ten bytes, each digit n standing in column 10n.
inline constexpr std::string_view kRulerText =
    " ･ ･ ･ ･ 1 ･ ･ ･ ･ 2 ･ ･ ･ ･ 3 ･ ･ ･ ･ 4 ･ ･ ･ ･ 5 ･ ･ ･ ･ 6 ･ ･ ･ ･ 7 ･ ･ ･ ･ 8";

// --- options dialog
inline constexpr std::string_view kQuotationCaption = "Rabesko - 引用符";
inline constexpr std::string_view kQuotationWarning =
    "全角文字の「＞」は各種ログカッタを誤動作させるので\n"
    "引用符としては使わない事をお薦めします。";
inline constexpr std::string_view kWrapWidthCaption = "Rabesko - 折り返し幅";
inline constexpr std::string_view kWrapWidthWarning =
    "折り返し幅は他の方から引用される事も考えて 70～76ﾊﾞｲﾄ程度をお薦めします。";
inline constexpr std::string_view kIndentWidthCaption = "Rabesko - 段下げ幅";
// A width field that holds no number when the dialog is confirmed.
inline constexpr std::string_view kWrapWidthNotANumber = "折り返し幅を数字で入力して下さい。";
inline constexpr std::string_view kIndentWidthNotANumber = "段下げ幅を数字で入力して下さい。";
inline constexpr std::string_view kOptionsCaption = "Rabesko - ｵﾌﾟｼｮﾝ";
// A typed character the settings cannot hold; %s is the character.
inline constexpr std::string_view kCharacterNotHoldable =
    "「%s」はShift_JISで表せない文字のため、設定できません。";
// A file chosen with a browse button; %s is its path.
inline constexpr std::string_view kBrowseCaption = "Rabesko - 参照";
inline constexpr std::string_view kPathNotStorable =
    "%s はShift_JISで表せない文字を含むため、設定できません。";
inline constexpr std::string_view kPathTooLong = "%s は255ﾊﾞｲﾄを超えるため、設定できません。";

// --- document window
inline constexpr std::string_view kCloseCaption = "Rabesko - 閉じる";
// The close question; %s is the window's caption.
inline constexpr std::string_view kCloseQuestion = "「%s」 は更新されています。保存しますか？";
inline constexpr std::string_view kCloseQuestionReserved =
    "「%s」 は更新されています。\n保存しますか？　（保存すると予約されます。）";
inline constexpr std::string_view kSaveAsCaption = "Rabesko - 名前を付けて保存";
// Save As onto an existing file; %s is its path.
inline constexpr std::string_view kOverwriteQuestion = "%s は既に存在します。\n上書きしますか？";
// A typed or pasted character Shift_JIS cannot hold; the first %s is the
// character, the second its code point in hexadecimal.
inline constexpr std::string_view kUnholdableNotSaved =
    "「%s」(U+%s) はShift_JISで表せない文字のため、保存できません。";
inline constexpr std::string_view kUnholdableNotEdited =
    "「%s」(U+%s) はShift_JISで表せない文字のため、この操作はできません。";

// --- status bar refresh
inline constexpr std::string_view kLineCountLabel = "行数:"; // followed by the count
inline constexpr std::string_view kModifiedMarker = "更新";
inline constexpr std::string_view kCapsLockLamp = "CAP";
inline constexpr std::string_view kNumLockLamp = "NUM";

// --- the command line (a terminal's texts, in English)
inline constexpr std::string_view kUsage =
    "Usage: rabesko [OPTION]... [--] [FILE]\n"
    "Opens the message FILE in the running Rabesko, or starts Rabesko with it.\n"
    "\n"
    "  --help            show this help and exit\n"
    "  --version         show the version and exit\n"
    "  -platform NAME    the Qt platform to use (default xcb, the X11 one)\n"
    "  -display DISPLAY  the X display to use (default $DISPLAY)\n"
    "  -style STYLE      the Qt widget style to use\n"
    "  --                ends the options, for a FILE whose name starts with \"-\"\n";
// Each follows "rabesko: "; %s is the option, the display or the platform.
inline constexpr std::string_view kUnknownOption = "unknown option '%s'";
inline constexpr std::string_view kOptionNeedsValue = "option '%s' needs a value";
inline constexpr std::string_view kTryHelp = "Try 'rabesko --help' for more information.";
inline constexpr std::string_view kNoDisplay = "no display to open (DISPLAY is not set)";
inline constexpr std::string_view kCannotOpenDisplay = "cannot open display '%s'";
inline constexpr std::string_view kCannotStartPlatform = "cannot start the Qt platform '%s'";

} // namespace rabesko::msg

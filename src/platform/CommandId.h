#pragma once

// Command ids of the standard commands, with the framework's numbers: menus,
// toolbars, accelerators and callers that start a command by number all use
// these values. The program's own commands keep their numbers in the layers
// that handle them.
namespace CommandId {
enum : int {
    None = 0,

    FileNew = 57600,
    FileOpen = 57601,
    FileClose = 57602,
    FileSave = 57603,
    FileSaveAs = 57604,
    FilePageSetup = 57605,
    FilePrintSetup = 57606,
    FilePrint = 57607,
    FilePrintDirect = 57608,
    FilePrintPreview = 57609,
    FileSendMail = 57612,
    FileRecentFirst = 57616, // the recent-file entries, one id each
    FileRecentLast = 57631,

    EditClear = 57632,
    EditClearAll = 57633,
    EditCopy = 57634,
    EditCut = 57635,
    EditFind = 57636,
    EditPaste = 57637,
    EditPasteLink = 57638,
    EditPasteSpecial = 57639,
    EditRepeat = 57640,
    EditReplace = 57641,
    EditSelectAll = 57642,
    EditUndo = 57643,
    EditRedo = 57644,

    WindowNew = 57648,
    WindowArrange = 57649,
    WindowCascade = 57650,
    WindowTile = 57651,
    WindowTileVertical = 57652,
    WindowSplit = 57653,

    AppAbout = 57664,
    AppExit = 57665,
    HelpIndex = 57666,
    HelpFinder = 57667,
    HelpUsing = 57668,
    ContextHelp = 57669,
    Help = 57670,

    OleInsertNew = 57856,
    OleEditLinks = 57857,

    IndicatorOverwrite = 59140,
    ViewToolBar = 59392,
    ViewStatusBar = 59393,

    // Ids from here on are the system's own: no handler does not mean disabled.
    FirstSystemCommand = 0xF000,
};
} // namespace CommandId

/*
 * Prepares the process for the targets and keeps the input that kills it. Set-up is layered:
 * initModel calls initClasses, which calls initApp, and then makes the shipped dictionary current.
 * The static state holds the scratch folder, the sizes that tell whether the dictionary was
 * changed, and the input now running. setCurrentInput records that input before each run, so that
 * the death callback or the SIGABRT handler can write it out.
 */
#include "FuzzSupport.h"

#include "QuietPrompt.h"

#include "DictFile.h"
#include "ModelState.h"
#include "TypeDictionary.h"

#include "TestClasses.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sanitizer/common_interface_defs.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Null until initApp; its destruction at a normal exit removes the folder.
std::unique_ptr<QTemporaryDir> s_scratch;
bool s_dictionaryRead = false;
size_t s_atrCount = 0;
size_t s_objTypeCount = 0;
QByteArray s_inputName;
QByteArray s_input;

// Runs as the process dies: plain system calls only.
void keepCrashingInput()
{
    if (s_inputName.isEmpty())
        return;
    for (int n = 0; n < 1000; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "crash-%d", n);
        // O_EXCL makes an existing name fail, so earlier crash files survive: with crash-0 and
        // crash-1 present, the input goes to crash-2. Other failures also move on to the next
        // number, and after 1000 tries nothing is kept.
        const int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0)
            continue;
        const bool written =
            ::write(fd, s_input.constData(), size_t(s_input.size())) == s_input.size();
        ::close(fd);
        char line[512];
        const int length =
            std::snprintf(line, sizeof line, "fuzz: the input of %s is kept as %s%s\n",
                          s_inputName.constData(), name, written ? "" : " (cut)");
        // snprintf returns the length the whole text would need, so a 600-character line is
        // limited to the 511 that fit in the buffer.
        if (length > 0)
            (void)!::write(2, line, size_t(std::min<int>(length, sizeof line - 1)));
        return;
    }
}

// UndefinedBehaviorSanitizer stops through abort() (UBSAN_OPTIONS
// abort_on_error=1), and calls no death callback of its own under GCC.
void onAbort(int signal)
{
    keepCrashingInput();
    // Clearing the name makes a later death callback return at once instead of writing the same
    // input twice.
    s_inputName.clear();
    // With the default action back, the raised signal ends the process instead of entering this
    // handler again.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

namespace Fuzz {

void initApp(int *argc, char ***argv)
{
    if (QCoreApplication::instance())
        return;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A home and settings of its own: nothing the targets write reaches the
    // user's, and runs on all cores never share a file.
    s_scratch = std::make_unique<QTemporaryDir>();
    if (!s_scratch->isValid())
        std::abort();
    // Set before the QApplication is made, so that paths Qt derives from the environment lead into
    // the scratch folder.
    qputenv("HOME", s_scratch->path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (s_scratch->path() + QStringLiteral("/.config")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", s_scratch->path().toLocal8Bit());
    QStandardPaths::setTestModeEnabled(true);
    // Qt keeps the references for the application's lifetime: the whole process.
    static int fallbackArgc = 1;
    static char fallbackName[] = "fuzz";
    static char *fallbackArgv[] = {fallbackName, nullptr};
    // Qt parses its own options out of the command line: libFuzzer's stay.
    (void)argc;
    (void)argv;
    new QApplication(fallbackArgc, fallbackArgv); // lives until the process ends
    QCoreApplication::setOrganizationName(QStringLiteral("Quillbrae"));
    QCoreApplication::setApplicationName(QStringLiteral("Kalvenorium"));
    static QuietPrompt prompt;
    Prompt::install(&prompt);
}

void initClasses(int *argc, char ***argv)
{
    initApp(argc, argv);
    TestClasses::registerAll();
    ModelState::reset();
}

void initModel(int *argc, char ***argv)
{
    initClasses(argc, argv);
    restoreDictionary();
}

void restoreDictionary()
{
    // Reading the file again for every input is avoided while both list sizes match those noted at
    // the last load and the options are unmodified. One attribute type added by a project makes
    // the sizes differ and forces a reload.
    const TypeDictionary &current = TypeDictionary::current();
    if (s_dictionaryRead && current.AtrTypeList.size() == s_atrCount
        && current.ObjTypeList.size() == s_objTypeCount && !ModelState::optionsModified())
        return;
    ModelState::reset();
    DictFile::Contents contents;
    QString error;
    const QString path = DictFile::shippedPath(shippedDir());
    if (DictFile::readFile(
            path, [](uint32_t) { return true; }, &contents, &error)
        != DictFile::Status::Ok) {
        std::fprintf(stderr, "fuzz: the shipped dictionary cannot be read: %s\n",
                     qPrintable(error));
        std::exit(2);
    }
    TypeDictionary::setCurrent(std::move(contents.dictionary));
    // Counted on the installed dictionary, since `contents.dictionary` has been moved from by now.
    s_atrCount = TypeDictionary::current().AtrTypeList.size();
    s_objTypeCount = TypeDictionary::current().ObjTypeList.size();
    s_dictionaryRead = true;
}

QString shippedDir()
{
    const QString given = qEnvironmentVariable("KALV_FUZZ_SHIPPED_DIR");
    // The environment variable wins over the path built in; an empty one counts as not set.
    return given.isEmpty() ? QStringLiteral(KALV_FUZZ_SHIPPED_DIR) : given;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    // Truncating keeps the tail of a longer earlier input out of this one. A short write counts as
    // failure.
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
           && file.write(bytes) == bytes.size();
}

QString scratchDir()
{
    // Empty before initApp, when a path built on it would start at the root.
    return s_scratch ? s_scratch->path() : QString();
}

void setCurrentInput(const QByteArray &name, const QByteArray &input)
{
    // Runs at the first call, so a process that never names an input keeps its own handling of
    // SIGABRT.
    static const bool installed = [] {
        __sanitizer_set_death_callback(keepCrashingInput);
        std::signal(SIGABRT, onAbort);
        return true;
    }();
    (void)installed;
    // These copies share the caller's data and keep it alive for a crash at any point of the run.
    s_inputName = name;
    s_input = input;
}

} // namespace Fuzz

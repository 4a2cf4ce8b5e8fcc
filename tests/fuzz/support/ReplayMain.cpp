// The driver of a fuzz target where libFuzzer is not at hand (GCC): it feeds
// the target every file of the folders and files named on its command line,
// then a fixed number of mutations of them, the same on every run, so that
// ctest replays a fuzzer's findings and a little more under the sanitizers.
//
//   fuzz_<name> [--mutations N] [--seed S] [--expect-seeds] <file or folder>...
//
// A crash ends the process with the sanitizer's report; before each mutated
// input the driver names the seed and the round, so that a report can be
// reproduced. --expect-seeds fails a run that found no input at all.

#include "FuzzSupport.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Seed
{
    QString name;
    QByteArray bytes;
};

// A small deterministic generator (xorshift64*): the same mutations on
// every machine and every run.
class Random
{
public:
    explicit Random(uint64_t seed) : m_state(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    uint64_t next()
    {
        m_state ^= m_state >> 12;
        m_state ^= m_state << 25;
        m_state ^= m_state >> 27;
        return m_state * 0x2545F4914F6CDD1Dull;
    }
    // In [0, bound); 0 when bound is 0.
    size_t below(size_t bound) { return bound ? size_t(next() % bound) : 0; }

private:
    uint64_t m_state;
};

// Values that sit on the edges of the sizes, counts and tags of the formats.
const uint32_t Interesting[] = {0,          1,          2,          0x7F,       0x80,
                                0xFF,       0x100,      0x7FFF,     0x8000,     0xFFFE,
                                0xFFFF,     0x10000,    0x7FFFFFFF, 0x80000000, 0xFFFFFFFE,
                                0xFFFFFFFF, 0x40000000, 720,        1000000};

void writeLittle(QByteArray &data, size_t at, uint32_t value, int width)
{
    for (int i = 0; i < width && at + size_t(i) < size_t(data.size()); ++i)
        data[qsizetype(at) + i] = char((value >> (8 * i)) & 0xFF);
}

// One to four edits of one of the kinds a fuzzer makes most use of.
QByteArray mutate(const QByteArray &input, const std::vector<Seed> &seeds, Random &random)
{
    QByteArray data = input;
    const int edits = 1 + int(random.below(4));
    for (int e = 0; e < edits; ++e) {
        const size_t size = size_t(data.size());
        switch (random.below(9)) {
        case 0: // flip a bit
            if (size)
                data[qsizetype(random.below(size))] ^= char(1u << random.below(8));
            break;
        case 1: // any byte
            if (size)
                data[qsizetype(random.below(size))] = char(random.below(256));
            break;
        case 2: // an edge value as a byte, a word or a double word
            if (size) {
                static const int widths[] = {1, 2, 4};
                writeLittle(data, random.below(size),
                            Interesting[random.below(std::size(Interesting))],
                            widths[random.below(3)]);
            }
            break;
        case 3: // cut the end off
            if (size)
                data.truncate(qsizetype(random.below(size)));
            break;
        case 4: { // take a piece out
            if (!size)
                break;
            const size_t at = random.below(size);
            data.remove(qsizetype(at),
                        qsizetype(1 + random.below(std::min<size_t>(64, size - at))));
            break;
        }
        case 5: { // repeat a piece
            if (!size)
                break;
            const size_t at = random.below(size);
            const size_t length = 1 + random.below(std::min<size_t>(64, size - at));
            data.insert(qsizetype(random.below(size + 1)),
                        data.mid(qsizetype(at), qsizetype(length)));
            break;
        }
        case 6: { // a piece of another input in place of ours
            const Seed &other = seeds[random.below(seeds.size())];
            if (other.bytes.isEmpty() || !size)
                break;
            const size_t from = random.below(size_t(other.bytes.size()));
            const size_t length =
                1 + random.below(std::min<size_t>(256, size_t(other.bytes.size()) - from));
            const size_t at = random.below(size);
            data.replace(qsizetype(at), qsizetype(std::min(length, size - at)),
                         other.bytes.mid(qsizetype(from), qsizetype(length)));
            break;
        }
        case 7: // a few random bytes in
            data.insert(qsizetype(random.below(size + 1)),
                        QByteArray(qsizetype(1 + random.below(8)), char(random.below(256))));
            break;
        default: { // add or subtract a little from a byte
            if (size) {
                const qsizetype at = qsizetype(random.below(size));
                data[at] = char(uint8_t(data[at]) + uint8_t(random.below(33)) - 16);
            }
            break;
        }
        }
    }
    return data;
}

void addFile(const QString &path, std::vector<Seed> &seeds)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "fuzz: cannot read %s\n", qPrintable(path));
        std::exit(2);
    }
    seeds.push_back({path, file.readAll()});
}

// Files of a folder in name order (sub-folders too); a path that does not
// exist adds nothing (a target's regressions folder may not be made yet).
void addPath(const QString &path, std::vector<Seed> &seeds)
{
    const QFileInfo info(path);
    if (info.isFile()) {
        addFile(path, seeds);
        return;
    }
    if (!info.isDir())
        return;
    QStringList files;
    QDirIterator it(path, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    files.sort();
    for (const QString &file : files) {
        if (!file.endsWith(QLatin1String(".md")) && !file.endsWith(QLatin1String(".txt"))
            && !file.endsWith(QLatin1String(".py")))
            addFile(file, seeds);
    }
}

void run(const QByteArray &bytes)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.constData()),
                           size_t(bytes.size()));
}

} // namespace

int main(int argc, char **argv)
{
    long mutations = 0;
    uint64_t seed = 1;
    bool expectSeeds = false;
    QStringList paths;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--mutations") && i + 1 < argc)
            mutations = std::strtol(argv[++i], nullptr, 10);
        else if (!std::strcmp(argv[i], "--seed") && i + 1 < argc)
            seed = std::strtoull(argv[++i], nullptr, 10);
        else if (!std::strcmp(argv[i], "--expect-seeds"))
            expectSeeds = true;
        else
            paths.append(QString::fromLocal8Bit(argv[i]));
    }
    LLVMFuzzerInitialize(&argc, &argv);

    std::vector<Seed> seeds;
    for (const QString &path : paths)
        addPath(path, seeds);
    if (seeds.empty()) {
        std::fprintf(stderr, "fuzz: no input found\n");
        return expectSeeds ? 1 : 0;
    }
    for (const Seed &s : seeds) {
        Fuzz::setCurrentInput(s.name.toLocal8Bit(), s.bytes);
        run(s.bytes);
    }
    Random random(seed);
    for (long round = 0; round < mutations; ++round) {
        const size_t from = random.below(seeds.size());
        const QByteArray input = mutate(seeds[from].bytes, seeds, random);
        // Kept quiet until a crash: the last line names what was running.
        Fuzz::setCurrentInput(QStringLiteral("mutation %1 of %2 (--seed %3)")
                                  .arg(round)
                                  .arg(seeds[from].name)
                                  .arg(seed)
                                  .toLocal8Bit(),
                              input);
        run(input);
    }
    Fuzz::setCurrentInput(QByteArray(), QByteArray());
    std::fprintf(stderr, "fuzz: %zu inputs and %ld mutations ran clean\n", seeds.size(), mutations);
    return 0;
}

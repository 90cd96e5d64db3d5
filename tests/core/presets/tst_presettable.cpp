/*
 * Checks the tables of Presets against values written out by hand, so that a changed number,
 * caption or control name makes a row fail. The recall number ties the parts together: EntryOf()
 * leads from it to the button with its sequence entry, and RecallOfCode() leads back from the
 * one-character code in that entry. Banks, built-in presets and fixed layouts each have their own
 * rows; two more tests make sure that numbers and codes outside the tables find nothing.
 */
#include "core/presets/presettable.h"

#include <QTest>

using Recalls = std::array<quint8, 4>;
// Lets a test column hold the array. The macro specialises a Qt template, so it has to stand
// outside any namespace and ahead of the column that uses the type.
Q_DECLARE_METATYPE(Recalls)

// The numbers and names of the presets, the memory banks and the fixed
// layouts, against the values the splitters and the operator know them by.
class TestPresetTable : public QObject
{
    Q_OBJECT
private slots:
    void banks_data();
    void banks();
    void builtInPresets_data();
    void builtInPresets();
    void otherValuesAreNoButton_data();
    void otherValuesAreNoButton();
    void otherCodesAreNoRecall();
    void fixedLayouts_data();
    void fixedLayouts();
};

void TestPresetTable::banks_data()
{
    QTest::addColumn<int>("bank");
    QTest::addColumn<int>("recall");
    QTest::addColumn<int>("storeIndex");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("storeName");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("entry");
    // Bank n is recalled with 15 + n and stored under index n - 1: bank 1 has 16 and 0, bank 8 has
    // 23 and 7. The control names follow no such rule, as Button1 is followed by Button3, so they
    // cannot be worked out from the bank.
    QTest::newRow("1") << 1 << 16 << 0 << "M1"
                       << "Memory 1"
                       << "Button1"
                       << " PRa- M1";
    QTest::newRow("2") << 2 << 17 << 1 << "M2"
                       << "Memory 2"
                       << "Button3"
                       << " PRb- M2";
    QTest::newRow("3") << 3 << 18 << 2 << "M3"
                       << "Memory 3"
                       << "Button4"
                       << " PRc- M3";
    QTest::newRow("4") << 4 << 19 << 3 << "M4"
                       << "Memory 4"
                       << "Button5"
                       << " PRd- M4";
    QTest::newRow("5") << 5 << 20 << 4 << "M5"
                       << "Memory 5"
                       << "Button6"
                       << " PRe- M5";
    QTest::newRow("6") << 6 << 21 << 5 << "M6"
                       << "Memory 6"
                       << "Button7"
                       << " PRf- M6";
    QTest::newRow("7") << 7 << 22 << 6 << "M7"
                       << "Memory 7"
                       << "Button8"
                       << " PRg- M7";
    QTest::newRow("8") << 8 << 23 << 7 << "M8"
                       << "Memory 8"
                       << "Button9"
                       << " PRh- M8";
}

void TestPresetTable::banks()
{
    QFETCH(int, bank);
    QFETCH(int, recall);
    QFETCH(int, storeIndex);
    QFETCH(QString, caption);
    QFETCH(QString, storeName);
    QFETCH(QString, control);
    QFETCH(QString, entry);
    QCOMPARE(int(Presets::BankRecall(bank)), recall);
    QCOMPARE(int(Presets::BankStoreIndex(bank)), storeIndex);
    QCOMPARE(Presets::BankCaption(bank), caption);
    QCOMPARE(Presets::BankStoreName(bank), storeName);
    // The "M" button recalls the bank, and the sequence lists it so.
    const PresetEntry *button = Presets::EntryOf(quint8(recall));
    // QVERIFY leaves the function on a null pointer, so the lines below may read through it.
    QVERIFY(button);
    QCOMPARE(QString::fromLatin1(button->control), control);
    QCOMPARE(QString::fromLatin1(button->caption), caption);
    QCOMPARE(QString::fromLatin1(button->sequenceEntry), entry);
    // The code is the fourth character of the entry: in " PRa- M1" index 3 holds the a, which
    // stands for 16. The letters run on to h for 23.
    QCOMPARE(Presets::RecallOfCode(entry.at(3)), std::optional<quint8>(quint8(recall)));
    // A bank is no built-in preset.
    QCOMPARE(Presets::PresetName(quint8(recall)), QString());
}

void TestPresetTable::builtInPresets_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("recall");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("entry");
    // Preset n is recalled with n - 1, and that digit is also its code in the entry: preset 3 has
    // recall 2 and " PR2-". The rest of the entry repeats the name.
    QTest::newRow("1") << 1 << 0 << "1x1"
                       << "BitBtn2"
                       << " PR0- 1x1";
    QTest::newRow("2") << 2 << 1 << "2x2 Hi res"
                       << "BitBtn4"
                       << " PR1- 2x2 Hi res";
    QTest::newRow("3") << 3 << 2 << "3x3 Color"
                       << "BitBtn8"
                       << " PR2- 3x3 Color";
    QTest::newRow("4") << 4 << 3 << "3x3 Roll"
                       << "BitBtn6"
                       << " PR3- 3x3 Roll";
    QTest::newRow("5") << 5 << 4 << "4x4"
                       << "BitBtn9"
                       << " PR4- 4x4";
    QTest::newRow("6") << 6 << 5 << "4x3"
                       << "BitBtn5"
                       << " PR5- 4x3";
    QTest::newRow("7") << 7 << 6 << "3x3 + 3x1"
                       << "BitBtn7"
                       << " PR6- 3x3 + 3x1";
    QTest::newRow("8") << 8 << 7 << "2x2 Center"
                       << "BitBtn3"
                       << " PR7- 2x2 Center";
}

void TestPresetTable::builtInPresets()
{
    QFETCH(int, number);
    QFETCH(int, recall);
    QFETCH(QString, name);
    QFETCH(QString, control);
    QFETCH(QString, entry);
    QCOMPARE(int(Presets::PresetRecall(number)), recall);
    QCOMPARE(Presets::PresetName(quint8(recall)), name);
    const PresetEntry *button = Presets::EntryOf(quint8(recall));
    QVERIFY(button);
    QCOMPARE(QString::fromLatin1(button->control), control);
    // Picture buttons have no caption.
    QCOMPARE(QString::fromLatin1(button->caption), QString());
    QCOMPARE(QString::fromLatin1(button->sequenceEntry), entry);
    // Digits and the letters of the banks go through the same lookup, so the two sets of codes
    // must not overlap.
    QCOMPARE(Presets::RecallOfCode(entry.at(3)), std::optional<quint8>(quint8(recall)));
}

void TestPresetTable::otherValuesAreNoButton_data()
{
    // 8 and 15 are the two ends of the gap between presets and banks, and 24 comes right after the
    // last bank, so a limit that is off by one shows here.
    QTest::addColumn<int>("recall");
    // Between the presets and the banks, past the banks, the layouts' own.
    for (int recall : {8, 15, 24, 46, 62, 255})
        QTest::newRow(qPrintable(QString::number(recall))) << recall;
}

void TestPresetTable::otherValuesAreNoButton()
{
    QFETCH(int, recall);
    // A recall without a button gives null, so the result of EntryOf() needs a check before use.
    QCOMPARE(Presets::EntryOf(quint8(recall)), nullptr);
    QCOMPARE(Presets::PresetName(quint8(recall)), QString());
}

void TestPresetTable::otherCodesAreNoRecall()
{
    // 8 and i come right after the last codes in use, and A and H show that case matters. The
    // blank and the hyphen occur in the entries themselves, next to the code. The last one is an
    // accented a, which must not pass for a plain one.
    for (QChar code : {QChar(u'8'), QChar(u'9'), QChar(u'i'), QChar(u'A'), QChar(u'H'), QChar(u' '),
                       QChar(u'-'), QChar(u'\u00e0')})
        QVERIFY2(!Presets::RecallOfCode(code), qPrintable(QString(code)));
}

void TestPresetTable::fixedLayouts_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("control");
    QTest::addColumn<Recalls>("recalls");
    // The order of the four recalls matters: 46 and 62 form the first pair, the last pair or both,
    // and a pair of zeros is recall 0, the preset "1x1". So "3x3+1x1" and "1x1+3x3" differ only in
    // which pair comes first.
    QTest::newRow("3x3+1x1") << 0 << "3x3+1x1"
                             << "Button14" << Recalls{46, 62, 0, 0};
    QTest::newRow("3x3 HiRes") << 1 << "3x3 HiRes"
                               << "Button13" << Recalls{46, 62, 46, 62};
    QTest::newRow("1x1+3x3") << 2 << "1x1+3x3"
                             << "Button15" << Recalls{0, 0, 46, 62};
}

void TestPresetTable::fixedLayouts()
{
    QFETCH(int, position);
    QFETCH(QString, caption);
    QFETCH(QString, control);
    QFETCH(Recalls, recalls);
    // A reference and not a copy, because the address is compared below.
    const Presets::FixedLayout &layout = Presets::FixedLayouts[std::size_t(position)];
    QCOMPARE(QString::fromLatin1(layout.caption), caption);
    QCOMPARE(QString::fromLatin1(layout.control), control);
    QVERIFY(layout.recalls == recalls);
    // FixedLayoutOf() has to return the element of FixedLayouts itself. In the check after this
    // one "3x3 HiRes" becomes "3x3 hires" and finds nothing, while "3x3+1x1" has no capitals and
    // still finds its layout.
    QCOMPARE(Presets::FixedLayoutOf(caption), &layout);
    // Captions are matched as written.
    QCOMPARE(Presets::FixedLayoutOf(caption.toLower()),
             caption == caption.toLower() ? &layout : nullptr);
}

QTEST_GUILESS_MAIN(TestPresetTable)
#include "tst_presettable.moc"

// velmark_gen_xml: writes large, deterministic XML documents for the benchmarks.
//
//   velmark_gen_xml [--seed N] [--variant] SIZE_MB FILE
//   velmark_gen_xml [--seed N] --siblings N [--edit-percent P] FILE
//   velmark_gen_xml --identical N [--change-last] FILE
//   velmark_gen_xml --version
//
// The first form writes a catalog of sections holding order records (nested elements,
// attributes, text, mixed content, namespaces, dates in several written forms, numbers in
// several notations) until the document reaches SIZE_MB megabytes. With --variant it writes,
// from the same seed, the same catalog with about 1% of the records changed: a quarter of them
// edited, a quarter deleted, a quarter followed by an inserted record and a quarter moved a few
// places down. The second form writes one group of N same-name records, P percent of them
// edited (P = 0 gives the unedited document). The third form writes one parent with N identical
// children, the last one changed with --change-last.
//
// Every record is drawn from its own random stream keyed by (seed, record index), so a record
// reads the same in the document and in its variant wherever it was not changed. The file is
// written to a temporary name beside FILE and renamed into place, so a file under FILE is
// always complete. The last line on standard output states what was written.

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace velmark {
namespace {

// Raised whenever the output for a given seed changes, so that cached data is not reused.
constexpr int kFormatVersion = 2;
// A section closes after this many records or as soon as the size target is met, whichever comes
// first.
constexpr int kRecordsPerSection = 200;
// Buffered text goes to disk only once it reaches 4 MiB (4 << 20 bytes), so most appends touch
// only memory.
constexpr size_t kFlushBytes = 4u << 20;

// Salts that give each decision its own random stream.
constexpr uint64_t kRecordSalt = 0x5245434f52440001ull;
// Inserted records draw from their own stream, so a record inserted after index i never shares
// draws with the record at i.
constexpr uint64_t kInsertSalt = 0x494e534552540002ull;
// Keys the keep/edit/delete/insert/move draw; EditKind and the move distance use this salt xored
// with 1 and 2, giving independent draws per index.
constexpr uint64_t kVariantSalt = 0x5641524941540003ull;
// Xored into a record's key to seed the extra line of an ExtraLine edit, so that line consumes
// nothing from the record's main stream.
constexpr uint64_t kExtraSalt = 0x4558545241000004ull;
// Keys the per-section attributes, so a section's region and zone do not depend on the records
// written before it.
constexpr uint64_t kSectionSalt = 0x53454354494f0005ull;

// Advances the state by a fixed odd increment and scrambles the result with two xor-shift-multiply
// rounds; the state is taken by reference so repeated calls walk one stream.
uint64_t SplitMix(uint64_t& state)
{
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Folds seed, index and salt into one starting state and runs two mixing steps, returning the
// second; the key depends only on these three inputs, which is what lets a record be rebuilt
// identically in the variant.
uint64_t StreamKey(uint64_t seed, uint64_t index, uint64_t salt)
{
    uint64_t state = seed * 0xD1B54A32D192ED03ull ^ index * 0x9E3779B97F4A7C15ull ^ salt;
    SplitMix(state);
    return SplitMix(state);
}

// Every method consumes exactly one Next() value, so the number of calls a writer makes decides
// where the stream stands for everything drawn after it.
class Random {
public:
    explicit Random(uint64_t key) : m_state(key) {}
    uint64_t Next() { return SplitMix(m_state); }
    // Reduces by modulo, so results lie in 0..n-1; Below(100) yields 0 to 99.
    uint32_t Below(uint32_t n) { return static_cast<uint32_t>(Next() % n); }
    // Inclusive on both ends: Between(2, 6) is 2 + Below(5), giving 2 through 6.
    uint32_t Between(uint32_t low, uint32_t high) { return low + Below(high - low + 1); }
    // True for p of the 100 possible values, so Percent(30) holds when the draw is 0 to 29.
    bool Percent(uint32_t p) { return Below(100) < p; }
    // The array size N is deduced from the argument, so each list is picked from without a
    // separate count.
    template <size_t N>
    std::string_view Pick(const std::string_view (&list)[N]) { return list[Below(N)]; }

private:
    uint64_t m_state;
};

// Plain words mixed with accented and non-Latin entries, so element text carries multi-byte UTF-8
// sequences.
constexpr std::string_view kWords[] = {
    "alpha", "bravo", "cargo", "delta", "engine", "falcon", "garnet", "harbor", "island",
    "jasper", "kernel", "lantern", "meadow", "nickel", "orbit", "pepper", "quartz", "river",
    "saddle", "timber", "umber", "valley", "willow", "xenon", "yonder", "zephyr", "amber",
    "basalt", "cobalt", "dune", "ember", "fjord", "glacier", "hollow", "indigo", "juniper",
    "café", "naïve", "façade", "smörgås", "Straße", "Ørsted", "Łódź", "Москва", "東京", "Ελλάδα"};
constexpr std::string_view kFirstNames[] = {
    "Anna", "Björn", "Chloé", "Dmitri", "Elena", "François", "Grace", "Hiro", "Inés", "Jonas",
    "Kasia", "Liam", "María", "Nils", "Olga", "Pedro", "Quinn", "Rosa", "Søren", "Tomás"};
// Holds one name with an apostrophe, which WriteCustomer writes as an entity reference.
constexpr std::string_view kLastNames[] = {
    "Adams", "Brandt", "Costa", "Dubois", "Eriksen", "Fischer", "García", "Horvat", "Ivanova",
    "Jansen", "Kowalski", "Lindqvist", "Müller", "Novak", "O'Brien", "Petrov", "Rossi",
    "Schmidt", "Tanaka", "Weiß"};
// Read with the same index as kCountries, so the two arrays must keep equal length and matching
// order for a city and its country to stay paired.
constexpr std::string_view kCities[] = {
    "Zürich", "São Paulo", "Kraków", "Reykjavík", "Lyon", "Osaka", "Tromsø", "Sevilla",
    "Göteborg", "Porto", "Brno", "Gdańsk", "Tallinn", "Cork", "Bergen", "Graz"};
constexpr std::string_view kCountries[] = {"CH", "BR", "PL", "IS", "FR", "JP", "NO", "ES",
                                           "SE", "PT", "CZ", "EE", "IE", "AT", "DE", "NL"};
constexpr std::string_view kStatuses[] = {"open", "paid", "shipped", "closed", "on-hold"};
constexpr std::string_view kTypes[] = {"order", "invoice", "shipment", "return"};
constexpr std::string_view kCurrencies[] = {"EUR", "USD", "CHF", "JPY", "SEK", "PLN"};
constexpr std::string_view kRegions[] = {"north", "south", "east", "west", "central"};
constexpr std::string_view kMonths[] = {"January", "February", "March",     "April",
                                        "May",     "June",     "July",      "August",
                                        "September", "October", "November", "December"};

// Zero-pads on the left up to width and never truncates: 7 with width 2 gives "07", while 2021
// with width 2 stays "2021". Twenty-four bytes hold the 20 digits of the largest uint64_t.
void AppendNumber(std::string& out, uint64_t value, int width = 0)
{
    char digits[24];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    int length = static_cast<int>(result.ptr - digits);
    if (length < width)
        out.append(static_cast<size_t>(width - length), '0');
    out.append(digits, result.ptr);
}

// Whole units with thousands grouped by the given character ("1,234,567").
void AppendGrouped(std::string& out, uint64_t value, char separator)
{
    std::string plain;
    AppendNumber(plain, value);
    // The first group takes the leftover digits: 1234567 has 7 digits, 7 % 3 = 1, so "1" is
    // written and then ",234" and ",567"; 123456 leaves remainder 0, so its first group is the
    // full "123".
    size_t lead = plain.size() % 3 == 0 ? 3 : plain.size() % 3;
    out.append(plain, 0, lead);
    for (size_t i = lead; i < plain.size(); i += 3) {
        out.push_back(separator);
        out.append(plain, i, 3);
    }
}

// An amount in cents, written in one of the notations people use for numbers.
void AppendAmount(std::string& out, uint64_t cents, uint32_t form)
{
    // 123450 cents split into 1234 units and 50 hundredths; forms 0 to 2 always print two fraction
    // digits, so 5 cents shows as "0.05".
    uint64_t units = cents / 100, fraction = cents % 100;
    switch (form) {
    case 0:  // 1234.50
        AppendNumber(out, units);
        out.push_back('.');
        AppendNumber(out, fraction, 2);
        break;
    case 1:  // 1,234.50
        AppendGrouped(out, units, ',');
        out.push_back('.');
        AppendNumber(out, fraction, 2);
        break;
    case 2:  // 1.234,50
        AppendGrouped(out, units, '.');
        out.push_back(',');
        AppendNumber(out, fraction, 2);
        break;
    case 3: {  // 1.2345E3
        // The mantissa uses the cent digits with exponent digit count minus 3: 123450 becomes
        // "1.23450E3" (1234.50), and 5 cents, one digit, becomes "5.0E-2". Trailing zeros of the
        // cents stay in the mantissa.
        std::string digits;
        AppendNumber(digits, cents);
        out.push_back(digits[0]);
        out.push_back('.');
        out.append(digits.size() > 1 ? std::string_view(digits).substr(1) : "0");
        out.push_back('E');
        if (digits.size() < 3)
            out.push_back('-');
        AppendNumber(out, digits.size() >= 3 ? digits.size() - 3 : 3 - digits.size());
        break;
    }
    default:  // 1234.5 or 1234
        AppendNumber(out, units);
        if (fraction != 0) {
            out.push_back('.');
            // Drops a trailing zero of the fraction: 50 hundredths is written as the single digit
            // "5", 5 hundredths keeps width 2 as "05", and a zero fraction writes no point at all.
            AppendNumber(out, fraction % 10 == 0 ? fraction / 10 : fraction, fraction % 10 == 0 ? 1 : 2);
        }
        break;
    }
}

struct Date {
    uint32_t year, month, day, hour, minute, second;
};

// Days stop at 28, so every month and day pair is a real date without month lengths; braced
// initialization evaluates the six draws left to right, fixing their order on every compiler.
Date RandomDate(Random& random)
{
    return {random.Between(1990, 2030), random.Between(1, 12), random.Between(1, 28),
            random.Below(24),           random.Below(60),      random.Below(60)};
}

void AppendClock(std::string& out, const Date& d, bool seconds)
{
    AppendNumber(out, d.hour, 2);
    out.push_back(':');
    AppendNumber(out, d.minute, 2);
    if (seconds) {
        out.push_back(':');
        AppendNumber(out, d.second, 2);
    }
}

void AppendIsoDate(std::string& out, const Date& d)
{
    AppendNumber(out, d.year, 4);
    out.push_back('-');
    AppendNumber(out, d.month, 2);
    out.push_back('-');
    AppendNumber(out, d.day, 2);
}

// A date in one of the written forms found in real documents.
void AppendDate(std::string& out, const Date& d, uint32_t form)
{
    switch (form) {
    case 0:  // 2021-03-04
        AppendIsoDate(out, d);
        break;
    case 1:  // 2021-03-04T10:22:05
        AppendIsoDate(out, d);
        out.push_back('T');
        AppendClock(out, d, true);
        break;
    case 2:  // 03/04/2021
        AppendNumber(out, d.month, 2);
        out.push_back('/');
        AppendNumber(out, d.day, 2);
        out.push_back('/');
        AppendNumber(out, d.year);
        break;
    case 3:  // 3/4/2021 10:22 AM
        AppendNumber(out, d.month);
        out.push_back('/');
        AppendNumber(out, d.day);
        out.push_back('/');
        AppendNumber(out, d.year);
        out.push_back(' ');
        // Converts the 24-hour value: hour 0 prints as 12 AM, hour 12 as 12 PM, hour 13 as 1 PM.
        AppendNumber(out, d.hour % 12 == 0 ? 12 : d.hour % 12);
        out.push_back(':');
        AppendNumber(out, d.minute, 2);
        out.append(d.hour < 12 ? " AM" : " PM");
        break;
    case 4:  // March 4, 2021
        out.append(kMonths[d.month - 1]);
        out.push_back(' ');
        AppendNumber(out, d.day);
        out.append(", ");
        AppendNumber(out, d.year);
        break;
    case 5:  // 4 Mar 2021
        AppendNumber(out, d.day);
        out.push_back(' ');
        out.append(kMonths[d.month - 1].substr(0, 3));
        out.push_back(' ');
        AppendNumber(out, d.year);
        break;
    case 6:  // 04.03.2021 14:05
        AppendNumber(out, d.day, 2);
        out.push_back('.');
        AppendNumber(out, d.month, 2);
        out.push_back('.');
        AppendNumber(out, d.year);
        out.push_back(' ');
        AppendClock(out, d, false);
        break;
    // Any form above 6 lands here, so callers drawing Below(8) get this clock-only form for 7.
    default:  // 14:05:33
        AppendClock(out, d, true);
        break;
    }
}

// Count is not an edit but the number of enumerators; EditKind uses Count - 1 = 5 as the number of
// real kinds, leaving out None.
enum class Edit { None, Status, Title, Quantity, ExtraLine, DropNote, Count };

// Writes one record into a text buffer. The random draws do not depend on the edit, so an
// edited record differs from its original only at the edited place.
class RecordWriter {
public:
    // m_extraKey is derived from the same record key, so the extra line of an edited record is
    // reproducible too.
    RecordWriter(std::string& out, uint64_t key, Edit edit)
        : m_out(out), m_random(key), m_extraKey(key ^ kExtraSalt), m_edit(edit) {}

    // The parts are written in this fixed order and each draws from m_random as it goes;
    // reordering them or adding a draw changes every record for a given seed, which calls for
    // raising kFormatVersion.
    void Write(std::string_view id, int depth) {
        BeginRecord(id, depth);
        WriteTitle(depth + 1);
        WriteCustomer(depth + 1);
        WriteDates(depth + 1);
        WriteLines(depth + 1);
        WriteTotal(depth + 1);
        WriteNote(depth + 1);
        WriteExtras(depth + 1);
        End(depth, "record");
    }

    // Counts start tags written through Begin plus the inline elements that WriteNote and
    // WriteExtras add by hand; comments are not counted.
    size_t Elements() const { return m_elements; }

private:
    void Indent(int depth) { m_out.append(static_cast<size_t>(depth) * 2, ' '); }

    // Leaves the start tag open so Attr calls can follow; OpenDone or a bare '>' closes it. Each
    // element is counted here, once per start tag.
    void Begin(int depth, std::string_view name) {
        Indent(depth);
        m_out.push_back('<');
        m_out.append(name);
        ++m_elements;
    }

    // Values are appended unescaped; every value passed in this writer comes from fixed lists,
    // digits or dates.
    void Attr(std::string_view name, std::string_view value) {
        m_out.push_back(' ');
        m_out.append(name);
        m_out.append("=\"");
        m_out.append(value);
        m_out.push_back('"');
    }

    void OpenDone() { m_out.append(">\n"); }

    void End(int depth, std::string_view name) {
        Indent(depth);
        m_out.append("</");
        m_out.append(name);
        m_out.append(">\n");
    }

    // Closes a start tag that holds only the text already placed after it.
    void CloseLeaf(std::string_view name) {
        // No indent, because the closing tag sits on the same line as the text.
        m_out.append("</");
        m_out.append(name);
        m_out.append(">\n");
    }

    void Leaf(int depth, std::string_view name, std::string_view text) {
        Begin(depth, name);
        m_out.push_back('>');
        m_out.append(text);
        CloseLeaf(name);
    }

    void Words(Random& random, uint32_t count) {
        for (uint32_t i = 0; i < count; ++i) {
            if (i > 0)
                m_out.push_back(' ');
            m_out.append(random.Pick(kWords));
        }
    }

    // The creation date and status are drawn before anything is written; the status draw is made
    // even for a Status edit, keeping later draws aligned with the unedited record.
    void BeginRecord(std::string_view id, int depth) {
        std::string created;
        AppendDate(created, RandomDate(m_random), 1);
        std::string_view status = m_random.Pick(kStatuses);
        Begin(depth, "record");
        Attr("id", id);
        Attr("type", m_random.Pick(kTypes));
        Attr("status", m_edit == Edit::Status ? "revised" : status);
        Attr("created", created);
        OpenDone();
    }

    void WriteTitle(int depth) {
        Begin(depth, "title");
        m_out.push_back('>');
        // Two to six words; the Title edit only appends text after them, so no draw is skipped.
        Words(m_random, m_random.Between(2, 6));
        if (m_edit == Edit::Title)
            m_out.append(" (revised)");
        CloseLeaf("title");
    }

    void WriteCustomer(int depth) {
        std::string ref = "c";
        AppendNumber(ref, m_random.Below(100000), 5);
        Begin(depth, "customer");
        Attr("ref", ref);
        Attr("geo:region", m_random.Pick(kRegions));
        OpenDone();
        // Both names are drawn before the name element opens; the email draws follow them.
        std::string_view first = m_random.Pick(kFirstNames), last = m_random.Pick(kLastNames);
        Begin(depth + 1, "name");
        m_out.push_back('>');
        m_out.append(first);
        m_out.push_back(' ');
        // The apostrophe in this name is written as an entity reference.
        m_out.append(last == "O'Brien" ? "O&apos;Brien" : last);
        CloseLeaf("name");
        Begin(depth + 1, "email");
        m_out.push_back('>');
        m_out.append(m_random.Percent(30) ? "info" : "sales");
        m_out.push_back('.');
        AppendNumber(m_out, m_random.Below(1000));
        m_out.append("@example.org");
        CloseLeaf("email");
        WriteAddress(depth + 1);
        End(depth, "customer");
    }

    void WriteAddress(int depth) {
        // One draw selects both the city and the country below, so they share an index.
        uint32_t place = m_random.Below(std::size(kCities));
        Begin(depth, "address");
        Attr("geo:kind", m_random.Percent(70) ? "billing" : "delivery");
        OpenDone();
        Begin(depth + 1, "street");
        m_out.push_back('>');
        AppendNumber(m_out, m_random.Between(1, 240));
        m_out.push_back(' ');
        m_out.append(m_random.Pick(kWords));
        m_out.append(" Street");
        CloseLeaf("street");
        Leaf(depth + 1, "city", kCities[place]);
        std::string postcode;
        AppendNumber(postcode, m_random.Below(100000), 5);
        Leaf(depth + 1, "postcode", postcode);
        Leaf(depth + 1, "country", kCountries[place]);
        End(depth, "address");
    }

    void WriteDates(int depth) {
        static constexpr std::string_view names[] = {"ordered", "shipped", "due", "paid"};
        // Two to four dates, named from the front of the list: with 3 dates they are ordered,
        // shipped and due.
        uint32_t count = m_random.Between(2, 4);
        Begin(depth, "dates");
        OpenDone();
        for (uint32_t i = 0; i < count; ++i) {
            Date date = RandomDate(m_random);
            Begin(depth + 1, names[i]);
            m_out.push_back('>');
            // Each date gets its own form 0 to 7; 7 is AppendDate's clock-only default.
            AppendDate(m_out, date, m_random.Below(8));
            CloseLeaf(names[i]);
        }
        End(depth, "dates");
    }

    // Takes the generator as a parameter so the extra line of an ExtraLine edit uses its own
    // stream while ordinary lines use m_random.
    void WriteLine(Random& random, int depth, uint32_t number, bool bumpQuantity) {
        std::string no, sku = "SKU-";
        AppendNumber(no, number);
        AppendNumber(sku, random.Below(1000000), 6);
        // The bump is added after the draw, so the Quantity edit changes only this number: a drawn
        // 40 becomes 41.
        uint64_t quantity = random.Between(1, 40) + (bumpQuantity ? 1 : 0);
        Begin(depth, "line");
        Attr("no", no);
        Attr("sku", sku);
        OpenDone();
        Begin(depth + 1, "product");
        m_out.push_back('>');
        Words(random, random.Between(1, 3));
        CloseLeaf("product");
        std::string text;
        AppendNumber(text, quantity);
        Leaf(depth + 1, "qty", text);
        text.clear();
        // Prices run from 5 cents to 20000.00 in forms 0 to 4, where 4 is AppendAmount's trimmed
        // default.
        AppendAmount(text, random.Between(5, 2000000), random.Below(5));
        Begin(depth + 1, "price");
        Attr("fin:currency", random.Pick(kCurrencies));
        m_out.push_back('>');
        m_out.append(text);
        CloseLeaf("price");
        End(depth, "line");
    }

    void WriteLines(int depth) {
        uint32_t count = m_random.Between(1, 5);
        bool extra = m_edit == Edit::ExtraLine;
        std::string countText;
        // The count attribute includes the extra line, so an ExtraLine edit of a 3-line record
        // says count="4" and holds four lines.
        AppendNumber(countText, count + (extra ? 1 : 0));
        Begin(depth, "lines");
        Attr("count", countText);
        OpenDone();
        for (uint32_t i = 0; i < count; ++i)
            WriteLine(m_random, depth + 1, i + 1, i == 0 && m_edit == Edit::Quantity);
        if (extra) {
            // The extra line comes after all m_random draws for the lines, numbered count + 1, so
            // the rest of the record is unchanged.
            Random random(m_extraKey);
            WriteLine(random, depth + 1, count + 1, false);
        }
        End(depth, "lines");
    }

    void WriteTotal(int depth) {
        std::string text;
        // Totals run from 1.00 to 900000.00 in forms 0 to 4.
        AppendAmount(text, m_random.Between(100, 90000000), m_random.Below(5));
        Begin(depth, "fin:total");
        Attr("fin:currency", m_random.Pick(kCurrencies));
        Attr("fin:taxed", m_random.Percent(50) ? "true" : "false");
        m_out.push_back('>');
        m_out.append(text);
        CloseLeaf("fin:total");
    }

    // Mixed content: text around inline elements, an entity reference and an empty element.
    void WriteNote(int depth) {
        // Remembers where the note starts and how many elements came before, so a DropNote edit
        // can cut it away afterwards.
        size_t mark = m_out.size(), elements = m_elements;
        std::string ref = "r";
        AppendNumber(ref, m_random.Below(1000000), 7);
        Begin(depth, "note");
        Attr("xml:lang", m_random.Percent(80) ? "en" : "de");
        m_out.append(">Handled by ");
        Words(m_random, 1);
        m_out.append(" for <em>");
        Words(m_random, m_random.Between(1, 2));
        m_out.append("</em> &amp; ");
        Words(m_random, 2);
        m_out.append("; see <ref to=\"");
        m_out.append(ref);
        m_out.append("\"/> and <b>");
        Words(m_random, 1);
        m_out.append("</b> before ");
        AppendDate(m_out, RandomDate(m_random), m_random.Below(8));
        m_out.push_back('.');
        CloseLeaf("note");
        // Counts em, ref and b, which are written as literal text rather than through Begin.
        m_elements += 3;
        // The note is always generated and only then removed, so its draws are still consumed and
        // WriteExtras reads the same values as in the unedited record; skipping the note would
        // shift every draw after it.
        if (m_edit == Edit::DropNote) {
            m_out.resize(mark);
            m_elements = elements;
        }
    }

    void WriteExtras(int depth) {
        // Each extra is present independently: comment 20%, CDATA 25%, extension 40%. The comment
        // is not an element and adds nothing to the count.
        if (m_random.Percent(20)) {
            Indent(depth);
            m_out.append("<!-- checked by ");
            m_out.append(m_random.Pick(kFirstNames));
            m_out.append(" -->\n");
        }
        if (m_random.Percent(25)) {
            Indent(depth);
            // The CDATA section carries raw '<', '&' and quotes that element text would otherwise
            // need escaped.
            m_out.append("<raw><![CDATA[if (a < b && c > d) { return \"");
            m_out.append(m_random.Pick(kWords));
            m_out.append("\"; }]]></raw>\n");
            // raw is written as literal text, so it is counted here.
            ++m_elements;
        }
        if (m_random.Percent(40))
            WriteExtension(depth);
    }

    // An element in a namespace declared on the element itself.
    void WriteExtension(int depth) {
        std::string value;
        // The value is drawn before the element opens, so its draws precede those for ext:source
        // and unit.
        AppendAmount(value, m_random.Between(1, 100000), m_random.Below(5));
        Begin(depth, "ext:data");
        Attr("xmlns:ext", "urn:velmark:bench:ext");
        Attr("ext:source", m_random.Pick(kWords));
        OpenDone();
        Begin(depth + 1, "ext:value");
        Attr("unit", m_random.Percent(50) ? "kg" : "m");
        m_out.push_back('>');
        m_out.append(value);
        CloseLeaf("ext:value");
        End(depth, "ext:data");
    }

    // Borrowed; the caller's buffer must outlive the writer.
    std::string& m_out;
    Random m_random;
    uint64_t m_extraKey;
    Edit m_edit;
    size_t m_elements = 0;
};

// What becomes of one record in the variant document.
enum class Change { Keep, Edit, Delete, Insert, Move };

// The draw is 0 to 9999; values below 100 change the record, 25 each for Edit, Delete, Insert and
// Move, so about 0.25% of records meet each change and 1% in all.
Change VariantChange(uint64_t seed, uint64_t index)
{
    uint64_t draw = StreamKey(seed, index, kVariantSalt) % 10000;
    if (draw < 25) return Change::Edit;
    if (draw < 50) return Change::Delete;
    if (draw < 75) return Change::Insert;
    if (draw < 100) return Change::Move;
    return Change::Keep;
}

Edit EditKind(uint64_t seed, uint64_t index)
{
    uint64_t kinds = static_cast<uint64_t>(Edit::Count) - 1;
    // With 5 kinds, 1 + key % 5 ranges over Status through DropNote and never gives None; the salt
    // differs from VariantChange's by one bit, so the kind is an independent draw.
    return static_cast<Edit>(1 + StreamKey(seed, index, kVariantSalt ^ 1) % kinds);
}

// The output file: buffered, written under a temporary name and renamed into place at the end.
class OutputFile {
public:
    explicit OutputFile(std::string path)
        : m_path(std::move(path)), m_temp(m_path + ".tmp" + std::to_string(getpid())) {
        // An open failure leaves m_file null; Run checks IsOpen before writing anything.
        m_file = std::fopen(m_temp.c_str(), "wb");
        // Headroom above the flush threshold holds text appended before the next FlushIfFull
        // check.
        m_buffer.reserve(kFlushBytes + (1u << 16));
    }
    // m_file is still set here only when Commit never ran; the half-written temporary is then
    // deleted.
    ~OutputFile() {
        if (m_file) {
            std::fclose(m_file);
            std::remove(m_temp.c_str());
        }
    }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool IsOpen() const { return m_file != nullptr; }
    std::string& Buffer() { return m_buffer; }
    // Includes buffered text as well as text already written, so it gives the document size at any
    // point.
    uint64_t Bytes() const { return m_written + m_buffer.size(); }

    // Called after each appended piece, so the buffer exceeds kFlushBytes by at most one piece
    // before it is written.
    void FlushIfFull() {
        if (m_buffer.size() >= kFlushBytes)
            Flush();
    }

    // Returns false when any write failed; the temporary file is then removed.
    bool Commit() {
        Flush();
        // An earlier fwrite failure, a failed fflush or a failed fsync fails the commit; fsync
        // puts the data on disk before the rename makes it visible under FILE.
        bool ok = m_ok && std::fflush(m_file) == 0 && fsync(fileno(m_file)) == 0;
        // fclose is evaluated first so the file is closed even when ok is already false.
        ok = std::fclose(m_file) == 0 && ok;
        // Cleared so the destructor neither closes nor removes a second time.
        m_file = nullptr;
        // The rename is tried only when every step succeeded; otherwise the temporary is deleted
        // and FILE keeps whatever it held before.
        if (ok && std::rename(m_temp.c_str(), m_path.c_str()) == 0)
            return true;
        std::remove(m_temp.c_str());
        return false;
    }

private:
    void Flush() {
        if (!m_buffer.empty() && std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_file) != m_buffer.size())
            m_ok = false;
        // m_written grows even when fwrite fails; the failure is kept in m_ok and reported by
        // Commit.
        m_written += m_buffer.size();
        m_buffer.clear();
    }

    std::string m_path, m_temp;
    std::FILE* m_file = nullptr;
    std::string m_buffer;
    uint64_t m_written = 0;
    bool m_ok = true;
};

// Filled by ParseOptions; identical > 0 or siblings > 0 selects those modes, and the catalog mode
// is what remains. The seed defaults to 1.
struct Options {
    uint64_t seed = 1;
    double sizeMb = 0;
    bool variant = false;
    uint64_t siblings = 0;
    double editPercent = 0;
    uint64_t identical = 0;
    bool changeLast = false;
    std::string path;
};

// Writes the catalog document, or its variant, record by record.
class CatalogWriter {
public:
    CatalogWriter(const Options& options, OutputFile& file) : m_options(options), m_file(file) {}

    void Write() {
        // A fractional size is truncated to whole bytes: 0.5 gives 524288.
        uint64_t target = static_cast<uint64_t>(m_options.sizeMb * 1024 * 1024);
        WriteHeader();
        // The stop rule counts the bytes the unchanged document would have, so a document and
        // its variant hold the same records.
        m_baseBytes = m_file.Bytes();
        // The count is checked between records, so the document ends after the first record that
        // brings the unchanged size to target, followed by the closing tags.
        for (uint64_t section = 0; m_baseBytes < target; ++section)
            WriteSection(section, target);
        Emit("</catalog>\n", 0);
    }

    uint64_t Records() const { return m_records; }
    uint64_t Elements() const { return m_elements; }

private:
    // Writes the format version and the seed into the document; Emit counts the catalog element.
    void WriteHeader() {
        std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?velmark-bench format=\"";
        AppendNumber(head, kFormatVersion);
        head += "\"?>\n<!-- Generated order catalog, seed ";
        AppendNumber(head, m_options.seed);
        head += " -->\n<catalog xmlns=\"urn:velmark:bench\" xmlns:geo=\"urn:velmark:bench:geo\" "
                "xmlns:fin=\"urn:velmark:bench:fin\" seed=\"";
        AppendNumber(head, m_options.seed);
        head += "\">\n";
        Emit(head, 1);
    }

    void WriteSection(uint64_t section, uint64_t target) {
        // Sections draw from a stream keyed by section number, separate from every record stream.
        Random random(StreamKey(m_options.seed, section, kSectionSalt));
        std::string head = "  <section id=\"s";
        // Section ids are "s" plus the 1-based number in five digits, "s00001" first.
        AppendNumber(head, section + 1, 5);
        head += "\" region=\"";
        head += random.Pick(kRegions);
        head += "\" geo:zone=\"";
        AppendNumber(head, random.Between(1, 9));
        head += "\">\n";
        EmitBoth(head, 1);
        // Records take consecutive indices across sections, so ids continue from one section into
        // the next.
        for (int k = 0; k < kRecordsPerSection && m_baseBytes < target; ++k)
            WriteRecord(m_nextIndex++);
        // A moved record still held at section end is written before the section closes, so no
        // record crosses into another section.
        ReleaseMoved();
        EmitBoth("  </section>\n", 0);
    }

    void WriteRecord(uint64_t index) {
        std::string text;
        // The unchanged text is always built first, because its size drives the stop rule whatever
        // the variant then does with it.
        size_t elements = RecordText(text, index, "", kRecordSalt, Edit::None);
        m_baseBytes += text.size();
        Change change = m_options.variant ? VariantChange(m_options.seed, index) : Change::Keep;
        // Only one record is held back at a time; a Move drawn while another is held is written in
        // place, as Keep would be.
        if (change == Change::Move && m_moved.empty()) {
            m_moved = std::move(text);
            m_movedElements = elements;
            // Released after 1 to 8 further records: index 10 with a draw of 3 gets m_releaseAt 14
            // and goes out right after record 14 is written.
            m_releaseAt = index + 1 + StreamKey(m_options.seed, index, kVariantSalt ^ 2) % 8;
            return;
        }
        if (change == Change::Edit) {
            text.clear();
            // Rebuilt from the same key with an edit kind, so the edited text differs from the
            // original only at the edited place.
            elements = RecordText(text, index, "", kRecordSalt, EditKind(m_options.seed, index));
        }
        // A deleted record is left out of the output but has already been counted in m_baseBytes.
        if (change != Change::Delete)
            EmitRecord(text, elements);
        if (change == Change::Insert) {
            text.clear();
            // The inserted record follows its original with the suffix "n", so "r0000012n" comes
            // after "r0000012".
            EmitRecord(text, RecordText(text, index, "n", kInsertSalt, Edit::None));
        }
        // m_releaseAt is left stale after a release; ReleaseMoved ignores it while nothing is
        // held.
        if (index >= m_releaseAt)
            ReleaseMoved();
    }

    size_t RecordText(std::string& out, uint64_t index, std::string_view suffix, uint64_t salt, Edit edit) {
        std::string id = "r";
        // Ids are "r" plus the 1-based index in seven digits: index 11 gives "r0000012". Returns
        // the record's element count.
        AppendNumber(id, index + 1, 7);
        id += suffix;
        RecordWriter writer(out, StreamKey(m_options.seed, index, salt), edit);
        writer.Write(id, 2);
        return writer.Elements();
    }

    // A moved record goes out a few records below its place, or at the end of its section.
    void ReleaseMoved() {
        if (m_moved.empty())
            return;
        EmitRecord(m_moved, m_movedElements);
        m_moved.clear();
    }

    // Counts each record actually written, so inserted records add to the total and deleted ones
    // do not.
    void EmitRecord(const std::string& text, size_t elements) {
        ++m_records;
        Emit(text, elements);
    }

    // Text that the document and its variant share (counted toward the size in both).
    void EmitBoth(std::string_view text, size_t elements) {
        // Section tags appear in both documents, so they count toward the stop rule as well as the
        // output.
        m_baseBytes += text.size();
        Emit(text, elements);
    }

    // All catalog output passes through here, keeping the element total and the flush check in one
    // place.
    void Emit(std::string_view text, size_t elements) {
        m_file.Buffer().append(text);
        m_elements += elements;
        m_file.FlushIfFull();
    }

    const Options& m_options;
    OutputFile& m_file;
    // m_baseBytes is the size the document would have with no changes; m_nextIndex is the next
    // record index across all sections.
    uint64_t m_baseBytes = 0, m_nextIndex = 0, m_records = 0, m_elements = 0;
    std::string m_moved;
    size_t m_movedElements = 0;
    uint64_t m_releaseAt = 0;
};

// Writes one group of same-name records, a given share of them edited.
class SiblingsWriter {
public:
    SiblingsWriter(const Options& options, OutputFile& file) : m_options(options), m_file(file) {}

    void Write() {
        std::string& out = m_file.Buffer();
        out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<catalog xmlns=\"urn:velmark:bench\" xmlns:geo=\"urn:velmark:bench:geo\" "
               "xmlns:fin=\"urn:velmark:bench:fin\">\n  <group count=\"";
        AppendNumber(out, m_options.siblings);
        out += "\">\n";
        // Writes straight into the file buffer; the catalog and group elements give the starting
        // count of 2.
        m_elements = 2;
        // The percent becomes a threshold out of 10000 with rounding: 12.5 gives 1250, 100 gives
        // 10000 so every record is edited, and 0 gives none.
        uint64_t editBelow = static_cast<uint64_t>(m_options.editPercent * 100 + 0.5);
        for (uint64_t i = 0; i < m_options.siblings; ++i) {
            // The same draw VariantChange uses, so the edited set for a seed only grows as P
            // rises.
            bool edited = StreamKey(m_options.seed, i, kVariantSalt) % 10000 < editBelow;
            std::string id = "r";
            AppendNumber(id, i + 1, 7);
            // Same key and id as catalog record i, so each sibling reads like that catalog record
            // apart from its edit.
            RecordWriter writer(out, StreamKey(m_options.seed, i, kRecordSalt),
                                edited ? EditKind(m_options.seed, i) : Edit::None);
            writer.Write(id, 2);
            m_elements += writer.Elements();
            m_file.FlushIfFull();
        }
        out += "  </group>\n</catalog>\n";
    }

    // Every sibling is written, edited or not, so the count equals N.
    uint64_t Records() const { return m_options.siblings; }
    uint64_t Elements() const { return m_elements; }

private:
    const Options& m_options;
    OutputFile& m_file;
    uint64_t m_elements = 0;
};

// Writes one parent with identical children, the last one changed on request.
class IdenticalWriter {
public:
    IdenticalWriter(const Options& options, OutputFile& file) : m_options(options), m_file(file) {}

    void Write() {
        std::string& out = m_file.Buffer();
        out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<list>\n";
        for (uint64_t i = 0; i < m_options.identical; ++i) {
            // Only the final item differs, in its attribute and in both children.
            const bool changed = m_options.changeLast && i + 1 == m_options.identical;
            out += changed ? "  <item kind=\"b\"><name>other</name><qty>8</qty></item>\n"
                           : "  <item kind=\"a\"><name>same</name><qty>7</qty></item>\n";
            m_file.FlushIfFull();
        }
        out += "</list>\n";
    }

    uint64_t Records() const { return m_options.identical; }
    // One list element plus item, name and qty per item: N = 4 gives 13.
    uint64_t Elements() const { return 1 + 3 * m_options.identical; }

private:
    const Options& m_options;
    OutputFile& m_file;
};

int Usage()
{
    std::fputs("usage: velmark_gen_xml [--seed N] [--variant] SIZE_MB FILE\n"
               "       velmark_gen_xml [--seed N] --siblings N [--edit-percent P] FILE\n"
               "       velmark_gen_xml --identical N [--change-last] FILE\n"
               "       velmark_gen_xml --version\n",
               stderr);
    // Exit code 2 marks a bad command line; creation and write failures return 1.
    return 2;
}

// Accepts only digits that fill the whole argument; a sign, spaces, trailing text, an empty string
// or a value beyond uint64_t fails.
bool ReadUnsigned(const char* text, uint64_t& value)
{
    const char* end = text + std::strlen(text);
    auto result = std::from_chars(text, end, value);
    return result.ec == std::errc() && result.ptr == end;
}

bool ReadDecimal(const char* text, double& value)
{
    char* end = nullptr;
    value = std::strtod(text, &end);
    // Requires at least one character converted and nothing after it, so "" and "12mb" fail;
    // strtod itself skips leading whitespace.
    return end != text && *end == '\0';
}

// Returns false on a malformed command line.
bool ParseOptions(int argc, char** argv, Options& options)
{
    std::vector<const char*> positional;
    bool ok = true;
    for (int i = 1; i < argc && ok; ++i) {
        std::string_view arg = argv[i];
        // A value-taking flag given last falls through to the "--" branch and fails the parse.
        bool hasValue = i + 1 < argc;
        if (arg == "--variant")
            options.variant = true;
        else if (arg == "--seed" && hasValue)
            ok = ReadUnsigned(argv[++i], options.seed);
        else if (arg == "--siblings" && hasValue)
            ok = ReadUnsigned(argv[++i], options.siblings) && options.siblings > 0;
        else if (arg == "--identical" && hasValue)
            ok = ReadUnsigned(argv[++i], options.identical) && options.identical > 0;
        else if (arg == "--change-last")
            options.changeLast = true;
        else if (arg == "--edit-percent" && hasValue)
            ok = ReadDecimal(argv[++i], options.editPercent) && options.editPercent >= 0 &&
                 options.editPercent <= 100;
        else if (arg.starts_with("--"))
            ok = false;
        else
            positional.push_back(argv[i]);
    }
    if (!ok)
        return false;
    if (options.identical > 0) {
        // The identical mode takes exactly one path and rejects --variant and --siblings.
        if (positional.size() != 1 || options.variant || options.siblings > 0)
            return false;
        options.path = positional[0];
        return true;
    }
    // --change-last is accepted only in the identical mode.
    if (options.changeLast)
        return false;
    if (options.siblings > 0) {
        if (positional.size() != 1 || options.variant)
            return false;
        options.path = positional[0];
        return true;
    }
    // The catalog form needs both SIZE_MB and FILE and rejects --edit-percent.
    if (positional.size() != 2 || options.editPercent != 0)
        return false;
    options.path = positional[1];
    // The size must lie above 0 and below 1e6 megabytes.
    return ReadDecimal(positional[0], options.sizeMb) && options.sizeMb > 0 && options.sizeMb < 1e6;
}

int Run(int argc, char** argv)
{
    // --version is recognised only as the sole argument and prints the format version.
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        std::printf("%d\n", kFormatVersion);
        return 0;
    }
    Options options;
    if (!ParseOptions(argc, argv, options))
        return Usage();
    OutputFile file(options.path);
    if (!file.IsOpen()) {
        std::fprintf(stderr, "velmark_gen_xml: cannot create %s: %s\n", options.path.c_str(), std::strerror(errno));
        return 1;
    }
    uint64_t records = 0, elements = 0;
    // Exactly one writer runs, chosen in the same order ParseOptions checks the modes.
    if (options.identical > 0) {
        IdenticalWriter writer(options, file);
        writer.Write();
        records = writer.Records();
        elements = writer.Elements();
    } else if (options.siblings > 0) {
        SiblingsWriter writer(options, file);
        writer.Write();
        records = writer.Records();
        elements = writer.Elements();
    } else {
        CatalogWriter writer(options, file);
        writer.Write();
        records = writer.Records();
        elements = writer.Elements();
    }
    // Bytes already includes buffered text, so reading it before Commit gives the full document
    // size.
    uint64_t bytes = file.Bytes();
    if (!file.Commit()) {
        std::fprintf(stderr, "velmark_gen_xml: cannot write %s: %s\n", options.path.c_str(), std::strerror(errno));
        return 1;
    }
    // This summary is the last line on standard output.
    std::printf("wrote %s: %llu bytes, %llu records, %llu elements\n", options.path.c_str(),
                static_cast<unsigned long long>(bytes), static_cast<unsigned long long>(records),
                static_cast<unsigned long long>(elements));
    return 0;
}

} // namespace
} // namespace velmark

int main(int argc, char** argv)
{
    return velmark::Run(argc, argv);
}

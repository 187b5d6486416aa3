#include "platform/Signals.h"
#include "tools/xml2csv/Converter.h"

int main(int argc, char** argv)
{
    // A converter told to stop leaves no half-written CSV file behind.
    velmark::RemoveUnfinishedFileOnStop();
    return velmark::xml2csv::Main(std::vector<std::string>(argv + 1, argv + argc));
}

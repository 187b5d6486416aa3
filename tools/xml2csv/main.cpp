#include "tools/xml2csv/Converter.h"

int main(int argc, char** argv)
{
    return velmark::xml2csv::Main(std::vector<std::string>(argv + 1, argv + argc));
}

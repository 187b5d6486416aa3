#pragma once
// Chief header of the output: encodings and the text writer, the XML writer, and the result
// documents built from a comparison.
#include "output/XmlWriter.h"
#include "output/result/Result.h"
#include "platform/ByteSink.h"
#include "platform/CodePages.h"
#include "platform/Encoding.h"
#include "platform/TextWriter.h"

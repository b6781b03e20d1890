// The reader of one PRT pool entry (see prt_pool.h).
#include "timeline/prt_pool.h"

#include "timeline/description_stream.h"

namespace {

// Cuts the line at its first carriage return, so a CRLF line gives the same text as an LF line;
// when no '\r' is present, find returns npos and substr keeps the whole line.
std::string readEntryLine(std::istream& in) {
  LineBuffer line;
  readLine(in, line);
  std::string text(line.text);
  return text.substr(0, text.find('\r'));
}

}  // namespace

void readPrtPoolEntry(std::istream& in, int32_t version, const std::string& fileFolder,
                      PRTData& entry) {
  // The line right after the pool key is read and dropped; each of the three file names then sits
  // on a line of its own.
  readEntryLine(in);
  entry.meshFile = fileFolder + readEntryLine(in);
  entry.blockerFile = fileFolder + readEntryLine(in);
  entry.thirdFile = fileFolder + readEntryLine(in);
  // Descriptions before version 6 carry no lighting line, so reading one there would shift every
  // field after it.
  entry.lightingName = version >= 6 ? readEntryLine(in) : std::string();
  in >> entry.numRays >> entry.numBounces >> entry.numCoeffs >> entry.order >> entry.numChannels;
  bool adaptiveBlock = false;
  in >> adaptiveBlock;
  if (adaptiveBlock) {
    in >> entry.robustRefine >> entry.robustMaxSubdiv >> entry.adaptive >>
        entry.adaptiveMaxSubdiv >> entry.optionFlag >> entry.optionValue >> entry.minEdgeLength >>
        entry.adaptiveThreshold;
    // Consumes the rest of the line that held the numbers, so the next read gets the entry text
    // line rather than an empty remainder.
    readEntryLine(in);
    entry.entryText = readEntryLine(in);
  }
  in >> entry.reserved1 >> entry.reserved2;
}

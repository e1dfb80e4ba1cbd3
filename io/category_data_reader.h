#pragma once
// Reads the data file into a CategoryData, in two passes: the first reads
// the header and counts the data rows, the second reads the rows into tables
// made at their final size. Writes the category count and the invalid rows
// into the report while it reads.

#include <optional>

#include "base/input_warnings.h"
#include "io/category_data.h"
#include "io/data_file.h"
#include "io/missing_tokens.h"
#include "io/report_writer.h"

namespace ordomega {

// The longest line the reader keeps (count, names, flags and data lines).
inline constexpr std::size_t kMaxLineBytes = std::size_t{64} << 20;

// Returns the record, or nothing when at least one row holds a code outside
// 1..nCat (every such row has then been written to the report). Throws
// RunError, naming the file, the line and what was expected, when the file
// does not follow the layout or cannot be read.
//
// The file is CP932 text, or UTF-8 or UTF-16 text as io/text_encoding.h
// tells them apart; its encoding is kept in the record.
//
// A code token that `missing` declares as no answer is stored as
// kMissingAnswer, counted per selected item, and its text kept for the echo;
// after the last row the report receives the missing-answer line. With no
// token declared, reading is exactly the designed one.
//
// `warnings`, when given, receives what the file holds that is accepted but
// most likely not meant: values after the last variable (names, flags or
// codes), empty fields between commas in data rows, a Shift_JIS reading of a
// file that is UTF-8 up to one bad byte. They are added at both results.
std::optional<CategoryData> ReadCategoryData(DataFile& file, ReportWriter& report,
                                             const MissingTokens& missing = {}, InputWarnings* warnings = nullptr);

}  // namespace ordomega

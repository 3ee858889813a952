/*
 * Turns an entry's stored bytes into numbers and into hex text for display. Every data byte is
 * fetched through ByteAt, so an entry cut off by the end of the data still yields text, with zeros
 * for what is absent.
 */
#include "runtime/file_form.h"

#include "platform/ascii.h"

namespace orv {

int ByteAt(const FileBytes& bytes, std::int64_t position) {
  if (position < 1 || position > static_cast<std::int64_t>(bytes.size())) return 0;
  return bytes[static_cast<std::size_t>(position - 1)];
}

int CodeWordOf(const EntryBytes& entry, const FileBytes& bytes) {
  // Stored bytes 41 9A give 0x9A * 256 + 0x41 = 0x9A41.
  return ByteAt(bytes, entry.frequency[1]) * 256 + ByteAt(bytes, entry.frequency[0]);
}

std::array<int, 4> FieldBytesOf(const EntryBytes& entry, const FileBytes& bytes) {
  std::array<int, 4> field{};
  // Reads all four positions whatever frequency_count says; an unset position is 0 and reads as 0.
  for (int k = 0; k < 4; ++k) field[k] = ByteAt(bytes, entry.frequency[k]);
  return field;
}

std::string CodeWordText(const EntryBytes& entry, const FileBytes& bytes) {
  std::string text = Hex(static_cast<unsigned>(CodeWordOf(entry, bytes)), 4);
  if (entry.mark != 0) text += " flag " + Hex(static_cast<unsigned>(ByteAt(bytes, entry.mark)), 2);
  return text;
}

std::string FieldBytesText(const EntryBytes& entry, const FileBytes& bytes) {
  std::string text;
  for (int value : FieldBytesOf(entry, bytes)) {
    if (!text.empty()) text += ' ';
    text += Hex(static_cast<unsigned>(value), 2);
  }
  if (entry.mark != 0) text += " code " + Hex(static_cast<unsigned>(ByteAt(bytes, entry.mark)), 2);
  return text;
}

std::string PointerText(int low, int high) {
  return Hex(static_cast<unsigned>(high * 256 + low), 4);
}

std::string AbsentPointerText(int low, int high) {
  // Stored order, unlike PointerText: low FF and high 68 show as "FF 68" here, "68FF" there.
  return "absent (pointer bytes " + Hex(static_cast<unsigned>(low), 2) + " " +
         Hex(static_cast<unsigned>(high), 2) + ")";
}

}  // namespace orv

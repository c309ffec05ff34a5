/* A floor of compare_start_up.sh: what `halvo plugin-session-start` does,
 * written directly on the system's calls and on nothing of the project. It
 * reads all of standard input, takes "source", "session_id" and "agent_type"
 * from the JSON object there, reads the live registry under the home as halvo
 * does (each directory of <home>/halvonest with a regular file "ready" and an
 * info.json whose "state" is "live", in byte order of the names) and prints
 * the same one line of JSON. The JSON reading is a plain recursive scan that
 * decodes the strings it keeps; it ends with status 1 and a message on input
 * that halvo would refuse. Its arguments are ignored. */
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <errno.h>

/* A growable byte string. */
struct text {
  /* Null until the first append, so a zeroed struct is a valid empty string; from then on a heap
     buffer that the struct owns. */
  char *bytes;
  /* Leaves out the ending NUL. Setting it to 0 reuses the buffer, but the old text stays readable
     through `bytes` until the next append writes a new NUL. */
  size_t size;
  size_t capacity;
};

/* Does not return, so callers carry on after a failed check without an else branch. */
static void die(const char *what) {
  fprintf(stderr, "session_start_floor: %s\n", what);
  exit(1);
}

/* Keeps a NUL after the text so that `bytes` can go to the C string functions. An append of size 0
   is therefore useful: it allocates the buffer if there is none and ends the string at the current
   size. `bytes` must not point into the same text, because realloc may move it. */
static void append(struct text *text, const char *bytes, size_t size) {
  if (text->size + size + 1 > text->capacity) {
    /* Doubles from 256 until the text and its NUL fit: with 250 bytes held, 10 more need 261, so
       the capacity becomes 512. */
    size_t capacity = text->capacity ? text->capacity : 256;
    while (capacity < text->size + size + 1) capacity *= 2;
    text->bytes = realloc(text->bytes, capacity);
    if (text->bytes == NULL) die("out of memory");
    text->capacity = capacity;
  }
  memcpy(text->bytes + text->size, bytes, size);
  text->size += size;
  text->bytes[text->size] = '\0';
}

static void append_string(struct text *text, const char *string) { append(text, string, strlen(string)); }

/* All of a descriptor's bytes; 0 when reading fails. */
static int read_all(int fd, struct text *into) {
  char buffer[65536];
  /* Gives `into` a buffer even when the descriptor is at its end at once, so empty input yields ""
     and not a null pointer. */
  append(into, "", 0);
  for (;;) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) {
      append(into, buffer, (size_t)got);
    } else if (got == 0) {
      return 1;
    } else if (errno != EINTR) {
      return 0;
    }
  }
}

/* --- JSON: just enough to take top-level string members ---------------- */

struct scan {
  /* The next byte to read. The functions below compare it with `end` before reading through it,
     and it only moves forward, so a failed parse leaves it in the middle of the input. */
  const char *at;
  const char *end;
};

/* ABSENT: a member not found. */
enum kind { ABSENT, BAD, OTHER, STRING, NUMBER };

static void skip_blanks(struct scan *s) {
  while (s->at < s->end && (*s->at == ' ' || *s->at == '\t' || *s->at == '\n' || *s->at == '\r')) ++s->at;
}

/* Reads exactly four hex digits in either case, the first one highest: "00e9" gives 0xE9. With
   fewer than four bytes left it fails without consuming anything. */
static int hex4(struct scan *s, unsigned *value) {
  if (s->end - s->at < 4) return 0;
  *value = 0;
  for (int i = 0; i < 4; ++i) {
    char c = *s->at++;
    unsigned digit;
    if (c >= '0' && c <= '9') {
      digit = (unsigned)(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = (unsigned)(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      digit = (unsigned)(c - 'A' + 10);
    } else {
      return 0;
    }
    *value = *value << 4 | digit;
  }
  return 1;
}

/* Expects a code point up to 0x10FFFF that is no surrogate, which string_body ensures. The lead
   byte carries the top bits and each later byte six more: 0xE9 becomes C3 A9, and 0x1F600 becomes
   F0 9F 98 80. */
static void append_utf8(struct text *out, unsigned code) {
  char bytes[4];
  size_t size;
  if (code < 0x80) {
    bytes[0] = (char)code;
    size = 1;
  } else if (code < 0x800) {
    bytes[0] = (char)(0xC0 | code >> 6);
    bytes[1] = (char)(0x80 | (code & 0x3F));
    size = 2;
  } else if (code < 0x10000) {
    bytes[0] = (char)(0xE0 | code >> 12);
    bytes[1] = (char)(0x80 | (code >> 6 & 0x3F));
    bytes[2] = (char)(0x80 | (code & 0x3F));
    size = 3;
  } else {
    bytes[0] = (char)(0xF0 | code >> 18);
    bytes[1] = (char)(0x80 | (code >> 12 & 0x3F));
    bytes[2] = (char)(0x80 | (code >> 6 & 0x3F));
    bytes[3] = (char)(0x80 | (code & 0x3F));
    size = 4;
  }
  append(out, bytes, size);
}

/* A string at s->at (past its opening quote), decoded into `out` when that
 * is not null. */
static int string_body(struct scan *s, struct text *out) {
  for (;;) {
    /* Bytes that need no decoding are copied as one run up to the next quote, backslash or control
       byte. The cast in the test matters where char is signed: bytes from 0x80 up would otherwise
       compare as less than 0x20. */
    const char *start = s->at;
    while (s->at < s->end && *s->at != '"' && *s->at != '\\' && (unsigned char)*s->at >= 0x20) ++s->at;
    if (out != NULL) append(out, start, (size_t)(s->at - start));
    /* The run stopped at the end of the input or at a raw control byte; JSON allows neither inside
       a string. */
    if (s->at == s->end || (unsigned char)*s->at < 0x20) return 0;
    if (*s->at++ == '"') return 1;
    if (s->at == s->end) return 0;
    char escaped = *s->at++;
    const char *plain = strchr("\"\\/bfnrt", escaped);
    /* strchr also finds the terminating NUL of its string, so a NUL byte after the backslash has
       to be ruled out separately. */
    if (escaped != '\0' && plain != NULL) {
      if (out != NULL) append(out, &"\"\\/\b\f\n\r\t"[plain - "\"\\/bfnrt"], 1);
      continue;
    }
    if (escaped != 'u') return 0;
    unsigned code;
    /* A low surrogate is valid only as the second half of a pair, so one that comes first is
       refused. */
    if (!hex4(s, &code) || (code >= 0xDC00 && code <= 0xDFFF)) return 0;
    if (code >= 0xD800 && code <= 0xDBFF) {
      unsigned low;
      if (s->end - s->at < 2 || s->at[0] != '\\' || s->at[1] != 'u') return 0;
      s->at += 2;
      if (!hex4(s, &low) || low < 0xDC00 || low > 0xDFFF) return 0;
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    }
    if (out != NULL) append_utf8(out, code);
  }
}

/* Consumes a run of decimal digits and fails when there is none, which is how value refuses "-",
   "1." and "1e". */
static int digits(struct scan *s) {
  const char *start = s->at;
  while (s->at < s->end && *s->at >= '0' && *s->at <= '9') ++s->at;
  return s->at > start;
}

/* One value; a string's text goes into `out` when that is not null, a
 * number's too (as written). */
static enum kind value(struct scan *s, struct text *out, int depth) {
  /* Bounds the recursion, and with it the stack that nested input can use. A member of the
     top-level object starts at depth 1. */
  if (depth > 256) return BAD;
  skip_blanks(s);
  if (s->at == s->end) return BAD;
  char c = *s->at;
  if (c == '"') {
    ++s->at;
    return string_body(s, out) ? STRING : BAD;
  }
  if (c == '{' || c == '[') {
    char close = c == '{' ? '}' : ']';
    ++s->at;
    skip_blanks(s);
    if (s->at < s->end && *s->at == close) {
      ++s->at;
      return OTHER;
    }
    for (;;) {
      if (c == '{') {
        skip_blanks(s);
        /* Keys inside nested objects are checked for form but not kept; only object_members
           compares names. */
        if (s->at == s->end || *s->at++ != '"' || !string_body(s, NULL)) return BAD;
        skip_blanks(s);
        if (s->at == s->end || *s->at++ != ':') return BAD;
      }
      /* Nested values get no output text, so a container that is a wanted member leaves its text
         empty and reports OTHER. */
      if (value(s, NULL, depth + 1) == BAD) return BAD;
      skip_blanks(s);
      /* After a comma the loop demands another key or value, so a trailing comma as in [1,] ends
         as BAD. */
      if (s->at < s->end && *s->at == ',') {
        ++s->at;
        continue;
      }
      return s->at < s->end && *s->at++ == close ? OTHER : BAD;
    }
  }
  static const char *const words[] = {"true", "false", "null"};
  for (int i = 0; i < 3; ++i) {
    size_t length = strlen(words[i]);
    if ((size_t)(s->end - s->at) >= length && memcmp(s->at, words[i], length) == 0) {
      /* What follows the word is left to the caller: "truex" fails there, because x is neither a
         comma nor a closing bracket. */
      s->at += length;
      return OTHER;
    }
  }
  const char *start = s->at;
  if (*s->at == '-') ++s->at;
  /* A leading zero stands alone. In "01" the number ends after the 0, and the caller then refuses
     the 1. */
  if (s->at < s->end && *s->at == '0') {
    ++s->at;
  } else if (!digits(s)) {
    return BAD;
  }
  if (s->at < s->end && *s->at == '.') {
    ++s->at;
    if (!digits(s)) return BAD;
  }
  if (s->at < s->end && (*s->at == 'e' || *s->at == 'E')) {
    ++s->at;
    if (s->at < s->end && (*s->at == '+' || *s->at == '-')) ++s->at;
    if (!digits(s)) return BAD;
  }
  if (out != NULL) append(out, start, (size_t)(s->at - start));
  return NUMBER;
}

/* The members of a JSON object wanted by name: the last one of each name
 * counts. */
struct member {
  const char *name;
  /* Holds the decoded string or the number as written, and is empty for other kinds. Its buffer is
     reused when the name occurs again. */
  struct text value;
  /* Must start as ABSENT; it changes only once a value of that name has been parsed. */
  enum kind kind;
};

/* 1 when `json` is one object; its wanted members are filled in. */
static int object_members(const char *json, size_t size, struct member *wanted, int count) {
  struct scan s = {json, json + size};
  struct text name = {0};
  skip_blanks(&s);
  if (s.at == s.end || *s.at++ != '{') return 0;
  skip_blanks(&s);
  if (s.at < s.end && *s.at == '}') {
    ++s.at;
  } else {
    for (;;) {
      skip_blanks(&s);
      name.size = 0;
      if (s.at == s.end || *s.at++ != '"' || !string_body(&s, &name)) return 0;
      append(&name, "", 0);
      skip_blanks(&s);
      if (s.at == s.end || *s.at++ != ':') return 0;
      struct member *member = NULL;
      for (int i = 0; i < count; ++i) {
        if (strlen(wanted[i].name) == name.size && memcmp(wanted[i].name, name.bytes, name.size) == 0) {
          member = &wanted[i];
        }
      }
      /* Drops the text of an earlier member of the same name: {"pid":1,"pid":22} leaves "22", not
         "122". */
      if (member != NULL) member->value.size = 0;
      enum kind kind = value(&s, member != NULL ? &member->value : NULL, 1);
      if (kind == BAD) return 0;
      if (member != NULL) {
        /* The scan appends nothing for true, null or a container; this makes the text a terminated
           empty string in those cases. */
        append(&member->value, "", 0);
        member->kind = kind;
      }
      skip_blanks(&s);
      if (s.at < s.end && *s.at == ',') {
        ++s.at;
        continue;
      }
      if (s.at == s.end || *s.at++ != '}') return 0;
      break;
    }
  }
  free(name.bytes);
  skip_blanks(&s);
  /* Anything but blanks after the closing brace makes the whole input invalid. */
  return s.at == s.end;
}

/* --- The registry ------------------------------------------------------ */

struct entry {
  /* This and the strings below are heap copies of the entry's own, so they outlive the directory
     scan and the parsed record. */
  char *id;
  char *session_id;
  char *mode;
  char *pid; /* empty: none */
};

/* Hands the buffer over to the caller and leaves null behind, so a later free of the text does
   nothing. A text that was never filled yields a fresh "", so the result is never null. */
static char *own(struct text *text) {
  char *bytes = text->bytes != NULL ? text->bytes : strdup("");
  if (bytes == NULL) die("out of memory");
  text->bytes = NULL;
  return bytes;
}

/* base/name in `path`, as halvo joins them (no second slash); 0 when it
 * does not fit. */
static int join(char *path, size_t size, const char *base, const char *name) {
  size_t length = strlen(base);
  int written = snprintf(path, size, "%s%s%s", base, length > 0 && base[length - 1] == '/' ? "" : "/", name);
  /* snprintf returns the length it wanted to write, without the NUL; a value equal to `size`
     already means the path was cut. */
  return written >= 0 && (size_t)written < size;
}

/* One directory of the registry, when it holds a live entry. */
static int live_entry(const char *directory, const char *id, struct entry *entry) {
  char path[4096];
  struct stat info;
  if (!join(path, sizeof path, directory, "ready") || stat(path, &info) != 0 || !S_ISREG(info.st_mode)) return 0;
  if (!join(path, sizeof path, directory, "info.json")) return 0;
  /* O_NONBLOCK keeps the open from waiting for a writer when info.json is a FIFO. The type is then
     checked on the open descriptor, so the check applies to the very file that is read. */
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return 0;
  struct text record = {0};
  int ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && read_all(fd, &record);
  close(fd);
  struct member members[] = {
      {"state", {0}, ABSENT}, {"session_id", {0}, ABSENT}, {"mode", {0}, ABSENT}, {"pid", {0}, ABSENT}};
  /* The order matters: the record is parsed only after a complete read, and the text of "state" is
     compared only once it is known to be a string, which means that its buffer exists. */
  ok = ok && object_members(record.bytes, record.size, members, 4) && members[0].kind == STRING &&
       strcmp(members[0].value.bytes, "live") == 0;
  /* A session_id or mode that is there must be a string. */
  for (int i = 1; ok && i < 3; ++i) ok = members[i].kind == ABSENT || members[i].kind == STRING;
  if (ok) {
    entry->id = strdup(id);
    entry->session_id = own(&members[1].value);
    entry->mode = own(&members[2].value);
    /* A pid is shown only when it is a number, as written. */
    if (members[3].kind != NUMBER) members[3].value.size = 0;
    /* Setting the size to 0 does not shorten the string itself, so the NUL is written again here;
       a pid given as a string thus ends up as "". */
    if (members[3].value.bytes != NULL) members[3].value.bytes[members[3].value.size] = '\0';
    entry->pid = own(&members[3].value);
  }
  /* Buffers handed to the entry are null by now, so this frees just what was not handed over, on
     success and on failure alike. */
  for (int i = 0; i < 4; ++i) free(members[i].value.bytes);
  free(record.bytes);
  return ok;
}

/* strcmp compares as unsigned bytes, which gives byte order whatever the locale. The ids are names
   from one directory and so distinct, and it does not matter that qsort is not stable. */
static int by_id(const void *a, const void *b) {
  return strcmp(((const struct entry *)a)->id, ((const struct entry *)b)->id);
}

/* A missing or unreadable registry is no error: it returns null with a count of 0, just like a
   home without live entries. */
static struct entry *live_entries(const char *home, size_t *count) {
  char nest[4096];
  struct entry *entries = NULL;
  size_t capacity = 0;
  *count = 0;
  if (!join(nest, sizeof nest, home, "halvonest")) return NULL;
  DIR *directory = opendir(nest);
  if (directory == NULL) return NULL;
  struct dirent *item;
  while ((item = readdir(directory)) != NULL) {
    if (strcmp(item->d_name, ".") == 0 || strcmp(item->d_name, "..") == 0) continue;
    char path[4096];
    if (!join(path, sizeof path, nest, item->d_name)) continue;
    /* d_type spares a stat for plain directories. Some file systems report DT_UNKNOWN, and a
       symbolic link may lead to a directory, so those two are settled by stat, which follows
       links. */
    if (item->d_type != DT_DIR) {
      struct stat info;
      if (item->d_type != DT_UNKNOWN && item->d_type != DT_LNK) continue;
      if (stat(path, &info) != 0 || !S_ISDIR(info.st_mode)) continue;
    }
    /* Room is made before live_entry runs, because it writes straight into the next slot. A
       directory that is not live leaves the count alone, and the next one uses the same slot. */
    if (*count == capacity) {
      capacity = capacity ? 2 * capacity : 8;
      entries = realloc(entries, capacity * sizeof *entries);
      if (entries == NULL) die("out of memory");
    }
    if (live_entry(path, item->d_name, &entries[*count])) ++*count;
  }
  closedir(directory);
  qsort(entries, *count, sizeof *entries, by_id);
  return entries;
}

/* --- The answer -------------------------------------------------------- */

static void describe(struct text *out, const struct entry *entry) {
  append_string(out, entry->id);
  append_string(out, " (session ");
  append_string(out, entry->session_id);
  append_string(out, ", mode ");
  append_string(out, entry->mode);
  if (entry->pid[0] != '\0') {
    append_string(out, ", pid ");
    append_string(out, entry->pid);
  }
  append_string(out, ")");
}

/* Escapes what JSON requires and passes other bytes on unchanged, including those of UTF-8
   sequences. Since newlines are escaped, the answer stays on one line. */
static void append_json_string(struct text *out, const char *text, size_t size) {
  append(out, "\"", 1);
  for (size_t i = 0; i < size; ++i) {
    unsigned char c = (unsigned char)text[i];
    const char *escape = NULL;
    switch (c) {
      case '"': escape = "\\\""; break;
      case '\\': escape = "\\\\"; break;
      case '\b': escape = "\\b"; break;
      case '\f': escape = "\\f"; break;
      case '\n': escape = "\\n"; break;
      case '\r': escape = "\\r"; break;
      case '\t': escape = "\\t"; break;
      default: break;
    }
    if (escape != NULL) {
      append_string(out, escape);
    } else if (c < 0x20) {
      char unicode[7];
      snprintf(unicode, sizeof unicode, "\\u%04x", c);
      append_string(out, unicode);
    } else {
      append(out, text + i, 1);
    }
  }
  append(out, "\"", 1);
}

/* Treats a variable set to the empty string as unset, so the next choice in main gets its turn. */
static const char *variable(const char *name) {
  const char *value = getenv(name);
  return value != NULL && value[0] != '\0' ? value : NULL;
}

int main(void) {
  struct text input = {0};
  if (!read_all(STDIN_FILENO, &input)) die("cannot read the hook input");
  struct member members[] = {{"source", {0}, ABSENT}, {"session_id", {0}, ABSENT}, {"agent_type", {0}, ABSENT}};
  if (!object_members(input.bytes, input.size, members, 3)) die("invalid hook input");
  for (int i = 0; i < 3; ++i) {
    /* A member that is present with another type, null included, is refused; only leaving it out
       makes it optional. */
    if (members[i].kind != ABSENT && members[i].kind != STRING) die("invalid hook input: a member is not a string");
  }
  if (members[0].kind != STRING) die("invalid hook input: no \"source\"");
  const char *source = members[0].value.bytes;
  const char *input_session = members[1].kind == STRING ? members[1].value.bytes : NULL;
  const char *agent_type = members[2].kind == STRING ? members[2].value.bytes : NULL;

  const char *handoff = getenv("HALVO_HANDOFF_CHILD");
  const int handoff_child = handoff != NULL && strcmp(handoff, "1") == 0;
  const char *session = variable("HALVO_SESSION_ID");
  char home[4096] = "";
  const char *base;
  if ((base = variable("ZOR_HOME")) != NULL) {
    /* Joining with an empty name serves as a copy with a length check. It may add a slash, which
       the next line cuts off again: "/tmp/z" becomes "/tmp/z/" and then "/tmp/z". */
    if (!join(home, sizeof home, base, "")) die("the home's path is too long");
    home[strlen(base)] = '\0';
  } else if ((base = variable("HOME")) != NULL || (base = variable("USERPROFILE")) != NULL) {
    if (!join(home, sizeof home, base, ".zor")) die("the home's path is too long");
  }
  size_t count = 0;
  /* Without a home nothing is looked up and `live` stays null; the loops below are bounded by
     `count`, which is then 0. */
  struct entry *live = home[0] != '\0' ? live_entries(home, &count) : NULL;

  /* Stays empty for other sources, for a clear without a matching session, and for a startup that
     is a handoff child or has the excluded agent type. The answer is printed all the same, with an
     empty additionalContext. */
  struct text context = {0};
  append(&context, "", 0);
  if (strcmp(source, "clear") == 0) {
    /* The session from the environment takes precedence over the one in the hook input. */
    if (session == NULL) session = input_session;
    for (size_t i = 0; session != NULL && i < count; ++i) {
      if (strcmp(live[i].session_id, session) == 0) {
        append_string(&context, "<zor-reorientation>\nThis session was cleared; its live halvo session ");
        describe(&context, &live[i]);
        append_string(&context, " keeps running.\n</zor-reorientation>");
        break;
      }
    }
  } else if (strcmp(source, "startup") == 0 && !handoff_child &&
             (agent_type == NULL || strcmp(agent_type, "mendrel") != 0)) {
    append_string(&context, "<zor-live-auto-pick>\n");
    if (count == 0) {
      append_string(&context, "No live halvo sessions to pick up.\n");
    } else {
      append_string(&context, "Live halvo sessions you can pick up:\n");
      for (size_t i = 0; i < count; ++i) {
        append_string(&context, "- ");
        describe(&context, &live[i]);
        append_string(&context, "\n");
      }
    }
    append_string(&context, "</zor-live-auto-pick>");
  }

  struct text answer = {0};
  append_string(&answer, "{\"hookSpecificOutput\":{\"hookEventName\":\"SessionStart\",\"additionalContext\":");
  append_json_string(&answer, context.bytes, context.size);
  append_string(&answer, "}}\n");
  /* A write to a pipe may take only part of the answer, so the loop goes on from the first
     unwritten byte; an interrupted write leaves `done` as it was and is tried again. */
  for (size_t done = 0; done < answer.size;) {
    ssize_t written = write(STDOUT_FILENO, answer.bytes + done, answer.size - done);
    if (written < 0 && errno != EINTR) die("cannot write the answer");
    if (written > 0) done += (size_t)written;
  }
  return 0;
}

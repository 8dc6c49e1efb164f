"""Reads one message as a mail program does, with Python's email package (default policy).

Run with /usr/bin/python3: read_mail.py <file>. Prints the decoded Subject on the first line,
then the body: its bytes after the transfer encoding, as UTF-8.
"""

import email
import email.policy
import sys


def main():
    with open(sys.argv[1], "rb") as f:
        message = email.message_from_bytes(f.read(), policy=email.policy.default)
    body = message.get_payload(decode=True) or b""
    sys.stdout.write(str(message["subject"] or "") + "\n")
    sys.stdout.write(body.decode("utf-8", "replace"))


if __name__ == "__main__":
    main()

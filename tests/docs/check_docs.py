#!/usr/bin/env python3
"""Checks the README and CONTRIBUTING.md as their readers meet them.

    check_docs.py SOURCE_DIR

The README is read by users top down: what the library is, then installing
it, using it from C and C++, the tool, and only then a short section on
building and testing; the material for those who change the library
(tiers, hardening, performance, the code's layout) lives in CONTRIBUTING.md,
which the README names. Every link between the documents, and every
document named in backquotes, must lead to a file of the tree."""
import os
import re
import sys

source = sys.argv[1]
problems = []


def read(name):
    with open(os.path.join(source, name), encoding="utf-8") as f:
        return f.read()


def headings(text, level):
    # Headings outside code blocks only: a '#' line in a block is code.
    found, in_code = [], False
    for line in text.splitlines():
        if line.startswith("```"):
            in_code = not in_code
        elif not in_code and line.startswith("#" * level + " "):
            found.append(line[level + 1:].strip())
    return found


readme = read("README.md")
sections = headings(readme, 2)
user_order = ["Install", "Using tarvlib from C", "Using tarvlib from C++", "The tarv tool",
              "Building and testing", "License"]
positions = [sections.index(s) if s in sections else -1 for s in user_order]
if -1 in positions or positions != sorted(positions):
    problems.append(f"README's sections {sections} do not run {user_order} in that order")
elif positions[0] != 0:
    problems.append(f"README opens with {sections[0]!r}, not with how to install the library")
for developer in ("Hardening", "Performance", "How the code is laid out"):
    if developer in headings(readme, 2) + headings(readme, 3):
        problems.append(f"README still has the developers' section {developer!r}")
    if developer not in headings(read("CONTRIBUTING.md"), 2):
        problems.append(f"CONTRIBUTING.md has no section {developer!r}")
if "](CONTRIBUTING.md)" not in readme:
    problems.append("README does not link CONTRIBUTING.md")

for name in ("README.md", "CONTRIBUTING.md"):
    text = read(name)
    targets = re.findall(r"\]\(([^)#\s]+)(?:#[^)]*)?\)", text)
    targets += re.findall(r"`([\w./-]+\.md)`", text)
    for target in targets:
        if re.match(r"[a-z]+:", target):
            continue  # a URL
        if not os.path.exists(os.path.join(source, target)):
            problems.append(f"{name} names {target}, which the tree does not have")

for problem in problems:
    print("FAIL", problem)
if problems:
    sys.exit(1)
print(f"README: {len(sections)} sections in the users' order; links and documents named: ok")

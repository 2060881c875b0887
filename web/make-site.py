#!/usr/bin/env python3
"""Lays out the web page that is served: build-web/site/ (the build's own files stay in
build-web/). Every file the page loads carries a hash of its content in its name
(game.1a2b3c4d5e6f.wasm), so a host or a browser cache can keep it for good and a new
deploy never pairs an old game.js with a new game.wasm; only index.html, the manifest
and the service worker keep their names (served "no-cache"). Beside each file worth
it lie a gzip and a brotli copy (NAME.gz, NAME.br) for servers that send them
(scripts/serve-web.cjs does).

    web/make-site.py --build BUILD-WEB --web WEB-DIR --icons ICONS --assets ASSETS \
        --served video/intro0.webm,... --out SITE

Templates (index.html, sw.js, manifest.webmanifest) name the page's files as
{{game.js}}, {{icons/icon_192.png}} ...; {{FILES}} is the JSON map of every
plain name to its hashed one, {{PRECACHE}} the files the service worker keeps from
its install, {{MEDIA}} the ones it keeps once they have been fetched (the videos),
{{VERSION}} a hash of the whole page. A name no file has stops the script.
"""
import argparse
import gzip
import hashlib
import json
import os
import re
import shutil
import sys

try:
    import brotli
except ImportError:
    brotli = None

COMPRESSED = {".html", ".js", ".wasm", ".data", ".webmanifest", ".json"}


def fail(message):
    print("make-site: " + message, file=sys.stderr)
    sys.exit(1)


def hashed_name(name, data):
    stem, ext = os.path.splitext(name)
    return "%s.%s%s" % (stem, hashlib.sha256(data).hexdigest()[:12], ext)


def fill(template_path, values):
    with open(template_path, encoding="utf-8") as f:
        text = f.read()

    def one(m):
        key = m.group(1)
        if key not in values:
            fail("%s names {{%s}}, which is no file of the page" % (template_path, key))
        return values[key]

    return re.sub(r"\{\{([^{}]+)\}\}", one, text).encode("utf-8")


def compress(path, data, cache_dir):
    """Writes PATH.gz and PATH.br beside PATH when they are smaller; the brotli copy of a
    hashed file is kept in CACHE_DIR, as it takes seconds to make."""
    gz = gzip.compress(data, 9, mtime=0)
    if len(gz) < len(data) * 0.95:
        with open(path + ".gz", "wb") as f:
            f.write(gz)
    cached = os.path.join(cache_dir, os.path.basename(path) + ".br")
    if os.path.exists(cached) and re.search(r"\.[0-9a-f]{12}\.", os.path.basename(path)):
        with open(cached, "rb") as f:
            br = f.read()
    else:
        br = brotli.compress(data, quality=11, lgwin=24)
        with open(cached, "wb") as f:
            f.write(br)
    if len(br) < len(data) * 0.95:
        with open(path + ".br", "wb") as f:
            f.write(br)


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--build", required=True, help="the build folder with game.js, game.wasm, game.data")
    p.add_argument("--web", required=True, help="the page's sources (web/)")
    p.add_argument("--icons", required=True, help="the page's icons and logo (assets/icons), served in icons/")
    p.add_argument("--assets", required=True, help="the game's assets folder")
    p.add_argument("--served", default="", help="assets served beside the page, comma separated")
    p.add_argument("--out", required=True, help="the folder to lay the page out in (made anew)")
    args = p.parse_args()
    if brotli is None:
        fail("no brotli module for Python (scripts/setup web installs python3-brotli)")

    files = {}  # plain name -> bytes
    for name in ("game.js", "game.wasm", "game.data"):
        path = os.path.join(args.build, name)
        if not os.path.isfile(path):
            fail("no %s in %s (the game's link makes it)" % (name, args.build))
        with open(path, "rb") as f:
            files[name] = f.read()
    icons = sorted(n for n in os.listdir(args.icons) if n.endswith(".png"))
    for name in icons:
        with open(os.path.join(args.icons, name), "rb") as f:
            files["icons/" + name] = f.read()
    media = []
    for name in filter(None, args.served.split(",")):
        with open(os.path.join(args.assets, name), "rb") as f:
            files["assets/" + name] = f.read()
        media.append("assets/" + name)

    names = {n: hashed_name(n, d) for n, d in files.items()}
    values = dict(names)
    values["FILES"] = json.dumps(names, sort_keys=True)
    index = fill(os.path.join(args.web, "index.html"), values)
    manifest = fill(os.path.join(args.web, "manifest.webmanifest"), values)
    version = hashlib.sha256(index + manifest).hexdigest()[:12]
    values["VERSION"] = version
    precache = ["./", "manifest.webmanifest"] + sorted(v for n, v in names.items() if n not in media)
    values["PRECACHE"] = json.dumps(precache)
    values["MEDIA"] = json.dumps(sorted(names[n] for n in media))
    worker = fill(os.path.join(args.web, "sw.js"), values)

    out = os.path.abspath(args.out)
    new = out + ".new"
    cache_dir = os.path.join(os.path.dirname(out), "web", "compressed")
    shutil.rmtree(new, ignore_errors=True)
    os.makedirs(cache_dir, exist_ok=True)
    page = {names[n]: d for n, d in files.items()}
    page.update({"index.html": index, "manifest.webmanifest": manifest, "sw.js": worker})
    for name, data in page.items():
        path = os.path.join(new, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        if os.path.splitext(name)[1] in COMPRESSED:
            compress(path, data, cache_dir)
    # Brotli copies of files no longer in the page go.
    kept = {os.path.basename(n) + ".br" for n in page}
    for name in os.listdir(cache_dir):
        if name not in kept:
            os.remove(os.path.join(cache_dir, name))
    # The old page is replaced whole, so that a server never sees half of each.
    old = out + ".old"
    shutil.rmtree(old, ignore_errors=True)
    if os.path.isdir(out):
        os.rename(out, old)
    os.rename(new, out)
    shutil.rmtree(old, ignore_errors=True)
    total = sum(len(d) for n, d in page.items() if n not in {names[m] for m in media})
    print("make-site: page %s in %s (%d files, %.2f MB before compression, videos aside)"
          % (version, out, len(page), total / 1e6))


if __name__ == "__main__":
    main()

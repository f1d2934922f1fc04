// PBKDF2-HMAC-SHA-256 for the browser's WebAssembly engine, used where the
// page has no WebCrypto (a collaborator's phone on plain http://). The whole
// iteration loop runs here: the HMAC pads are hashed once, then each round is
// two compressions of one block.
//
// Memory layout (exported buffer `io`): the caller writes the password and
// the salt there, calls `pbkdf2`, and reads the 32-byte result back.

typedef unsigned int u32;
typedef unsigned char u8;

#define IO_SIZE 4096
u8 io[IO_SIZE];

static const u32 K[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

static const u32 H0[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                          0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

#define ROTR(x, n) (((x) >> (n)) | ((x) << (32 - (n))))

// One compression of a block given as 16 big-endian words. Fully unrolled
// with a rolling 16-word schedule, so that the engine keeps everything in
// locals (registers) instead of a 64-word array in memory.
#define S0(x) (ROTR(x, 2) ^ ROTR(x, 13) ^ ROTR(x, 22))
#define S1(x) (ROTR(x, 6) ^ ROTR(x, 11) ^ ROTR(x, 25))
#define G0(x) (ROTR(x, 7) ^ ROTR(x, 18) ^ ((x) >> 3))
#define G1(x) (ROTR(x, 17) ^ ROTR(x, 19) ^ ((x) >> 10))
#define CH(x, y, z) ((z) ^ ((x) & ((y) ^ (z))))
#define MAJ(x, y, z) (((x) & (y)) | ((z) & ((x) | (y))))
#define ROUND(a, b, c, d, e, f, g, h, k, w)            \
    do {                                               \
        u32 t1 = h + S1(e) + CH(e, f, g) + (k) + (w);  \
        u32 t2 = S0(a) + MAJ(a, b, c);                 \
        d += t1;                                       \
        h = t1 + t2;                                   \
    } while (0)
#define EIGHT(i, W0, W1, W2, W3, W4, W5, W6, W7)       \
    ROUND(a, b, c, d, e, f, g, h, K[i + 0], W0);       \
    ROUND(h, a, b, c, d, e, f, g, K[i + 1], W1);       \
    ROUND(g, h, a, b, c, d, e, f, K[i + 2], W2);       \
    ROUND(f, g, h, a, b, c, d, e, K[i + 3], W3);       \
    ROUND(e, f, g, h, a, b, c, d, K[i + 4], W4);       \
    ROUND(d, e, f, g, h, a, b, c, K[i + 5], W5);       \
    ROUND(c, d, e, f, g, h, a, b, K[i + 6], W6);       \
    ROUND(b, c, d, e, f, g, h, a, K[i + 7], W7)
#define STEP(w0, w1, w9, w14) (w0 += G1(w14) + w9 + G0(w1))

// Kept out of line: engines move a function to their optimising compiler
// after enough calls, and a single long call would never get there.
__attribute__((noinline)) static void compress(u32 st[8], const u32 blk[16]) {
    u32 a = st[0], b = st[1], c = st[2], d = st[3], e = st[4], f = st[5], g = st[6], h = st[7];
    u32 w0 = blk[0], w1 = blk[1], w2 = blk[2], w3 = blk[3], w4 = blk[4], w5 = blk[5], w6 = blk[6], w7 = blk[7];
    u32 w8 = blk[8], w9 = blk[9], w10 = blk[10], w11 = blk[11], w12 = blk[12], w13 = blk[13], w14 = blk[14],
        w15 = blk[15];
    EIGHT(0, w0, w1, w2, w3, w4, w5, w6, w7);
    EIGHT(8, w8, w9, w10, w11, w12, w13, w14, w15);
    _Pragma("clang loop unroll(full)") for (int i = 16; i < 64; i += 16) {
        STEP(w0, w1, w9, w14); STEP(w1, w2, w10, w15); STEP(w2, w3, w11, w0); STEP(w3, w4, w12, w1);
        STEP(w4, w5, w13, w2); STEP(w5, w6, w14, w3); STEP(w6, w7, w15, w4); STEP(w7, w8, w0, w5);
        EIGHT(i, w0, w1, w2, w3, w4, w5, w6, w7);
        STEP(w8, w9, w1, w6); STEP(w9, w10, w2, w7); STEP(w10, w11, w3, w8); STEP(w11, w12, w4, w9);
        STEP(w12, w13, w5, w10); STEP(w13, w14, w6, w11); STEP(w14, w15, w7, w12); STEP(w15, w0, w8, w13);
        EIGHT(i + 8, w8, w9, w10, w11, w12, w13, w14, w15);
    }
    st[0] += a; st[1] += b; st[2] += c; st[3] += d; st[4] += e; st[5] += f; st[6] += g; st[7] += h;
}

// Streaming SHA-256 over bytes, enough for keys and salts of any size that fits `io`.
typedef struct {
    u32 st[8];
    u8 buf[64];
    u32 len;   // bytes in buf
    u32 total; // bytes hashed
} Sha;

static void blk_from_bytes(u32 blk[16], const u8* p) {
    for (int i = 0; i < 16; i++)
        blk[i] = ((u32)p[4 * i] << 24) | ((u32)p[4 * i + 1] << 16) | ((u32)p[4 * i + 2] << 8) | p[4 * i + 3];
}

static void sha_init(Sha* s, const u32* state) {
    for (int i = 0; i < 8; i++) s->st[i] = state[i];
    s->len = 0;
    s->total = 0;
}

static void sha_update(Sha* s, const u8* p, u32 n) {
    u32 blk[16];
    for (u32 i = 0; i < n; i++) {
        s->buf[s->len++] = p[i];
        s->total++;
        if (s->len == 64) {
            blk_from_bytes(blk, s->buf);
            compress(s->st, blk);
            s->len = 0;
        }
    }
}

// Finishes with `prefix` bytes already hashed before this context started
// (64 for an HMAC pad state).
static void sha_final(Sha* s, u32 prefix, u32 out[8]) {
    unsigned long long bits = ((unsigned long long)(s->total + prefix)) * 8;
    u8 one = 0x80, zero = 0;
    sha_update(s, &one, 1);
    while (s->len != 56) sha_update(s, &zero, 1);
    u8 l[8];
    for (int i = 0; i < 8; i++) l[i] = (u8)(bits >> (56 - 8 * i));
    sha_update(s, l, 8);
    for (int i = 0; i < 8; i++) out[i] = s->st[i];
}

static void be32(u8* p, u32 v) {
    p[0] = (u8)(v >> 24); p[1] = (u8)(v >> 16); p[2] = (u8)(v >> 8); p[3] = (u8)v;
}

// PBKDF2-HMAC-SHA-256 with a 32-byte output (one block). The password is at
// io[0..pass_len), the salt right after it; the result is written to io[0..32).
// Returns 0, or -1 when the inputs do not fit.
int pbkdf2(u32 pass_len, u32 salt_len, u32 iterations) {
    if (pass_len > IO_SIZE || salt_len > IO_SIZE - pass_len || iterations < 1) return -1;
    const u8* pass = io;
    const u8* salt = io + pass_len;

    // The HMAC key: the password, hashed first when longer than a block.
    u8 key[64];
    for (int i = 0; i < 64; i++) key[i] = 0;
    if (pass_len > 64) {
        Sha s;
        u32 d[8];
        sha_init(&s, H0);
        sha_update(&s, pass, pass_len);
        sha_final(&s, 0, d);
        for (int i = 0; i < 8; i++) be32(key + 4 * i, d[i]);
    } else {
        for (u32 i = 0; i < pass_len; i++) key[i] = pass[i];
    }

    u32 inner[8], outer[8], blk[16];
    u8 pad[64];
    for (int i = 0; i < 64; i++) pad[i] = key[i] ^ 0x36;
    for (int i = 0; i < 8; i++) inner[i] = H0[i];
    blk_from_bytes(blk, pad);
    compress(inner, blk);
    for (int i = 0; i < 64; i++) pad[i] = key[i] ^ 0x5c;
    for (int i = 0; i < 8; i++) outer[i] = H0[i];
    blk_from_bytes(blk, pad);
    compress(outer, blk);

    // U1 = HMAC(salt || INT(1)).
    u32 u[8], t[8];
    {
        Sha s;
        u8 count[4] = {0, 0, 0, 1};
        sha_init(&s, inner);
        sha_update(&s, salt, salt_len);
        sha_update(&s, count, 4);
        u32 d[8];
        sha_final(&s, 64, d);
        u32 o[16];
        for (int i = 0; i < 8; i++) o[i] = d[i];
        o[8] = 0x80000000u;
        for (int i = 9; i < 15; i++) o[i] = 0;
        o[15] = (64 + 32) * 8;
        for (int i = 0; i < 8; i++) u[i] = outer[i];
        compress(u, o);
    }
    for (int i = 0; i < 8; i++) t[i] = u[i];

    // Each later round hashes the 32-byte previous U: one padded block inside,
    // one outside.
    u32 m[16];
    for (int i = 9; i < 15; i++) m[i] = 0;
    m[8] = 0x80000000u;
    m[15] = (64 + 32) * 8;
    for (u32 r = 1; r < iterations; r++) {
        u32 st[8];
        for (int i = 0; i < 8; i++) { m[i] = u[i]; st[i] = inner[i]; }
        compress(st, m);
        for (int i = 0; i < 8; i++) { m[i] = st[i]; u[i] = outer[i]; }
        compress(u, m);
        for (int i = 0; i < 8; i++) t[i] ^= u[i];
    }
    for (int i = 0; i < 8; i++) be32(io + 4 * i, t[i]);
    return 0;
}
